#pragma once

#include <QUrl>

// The two pages of the maker's support site. The host is a build setting.
namespace brimvale::AppSupportLinks {

const QUrl &userGuideURL();
const QUrl &privacyPolicyURL();

} // namespace brimvale::AppSupportLinks
