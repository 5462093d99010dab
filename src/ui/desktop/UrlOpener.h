#pragma once

#include <QUrl>

namespace brimvale {

// Opens a web page in the user's browser. Tests replace it to record what would open.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Whether the page could be handed on; callers may ignore it.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace brimvale
