#pragma once

#include <set>
#include <string>

namespace brimvale::ProjectScanner {

// The folder names that count as build output of a software project.
const std::set<std::string> &defaultBuildFolderNames();

} // namespace brimvale::ProjectScanner
