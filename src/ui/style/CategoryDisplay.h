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
// home folder, an absolute or picked-folder path unchanged, the Trash folder as given (the
// one this platform uses, "~/.Trash" unless told), or the project roots' text; empty
// without a root.
QString pathSubtitle(const CleanCategory &category,
                     const QString &trashFolder = QStringLiteral("~/.Trash"));
QString pathSubtitle(const RootSpec &root, const QString &trashFolder = QStringLiteral("~/.Trash"));

// A folder as the interface shows it: "~/" and the rest below the home folder, otherwise the
// whole path.
QString homeRelative(const std::string &path, const std::string &home);

QString localizationKey(RiskLevel risk);
QString localizedLabel(RiskLevel risk);
QString localizedTitle(CategoryGroup group);

} // namespace brimvale
