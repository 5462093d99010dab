#pragma once

#include "core/model/CategoryGroup.h"
#include "core/model/CleanCategory.h"
#include "core/model/RiskLevel.h"

#include <QString>
#include <optional>

// The display texts of the core's categories, risks and groups.
namespace brimvale {

// The looked-up consequence text; nothing for a category without a consequence key.
std::optional<QString> localizedConsequence(const CleanCategory &category);

// Where the category searches, from its first root only: "~" or "~/" and the path below the
// home folder, an absolute or picked-folder path unchanged, "~/.Trash", or the project
// roots' text; empty without a root.
QString pathSubtitle(const CleanCategory &category);
QString pathSubtitle(const RootSpec &root);

QString localizationKey(RiskLevel risk);
QString localizedLabel(RiskLevel risk);
QString localizedTitle(CategoryGroup group);

} // namespace brimvale
