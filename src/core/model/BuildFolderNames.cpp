/*
 * Holds one set of folder names, built on the first call and shared by later ones; callers get a
 * reference, not a copy.
 */
#include "core/model/BuildFolderNames.h"

namespace brimvale::ProjectScanner {

const std::set<std::string> &defaultBuildFolderNames()
{
    static const std::set<std::string> names{"node_modules", ".next",      ".dart_tool", "build",
                                             "Pods",         "dist",       "target",     ".build",
                                             ".gradle",      "DerivedData"};
    return names;
}

} // namespace brimvale::ProjectScanner
