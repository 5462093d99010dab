#pragma once

#include <set>
#include <string>

// Declared here, below the project scanner, because the catalog's build-folder category
// names them too.
namespace brimvale::ProjectScanner {

// The folder names that count as build output of a software project.
const std::set<std::string> &defaultBuildFolderNames();

} // namespace brimvale::ProjectScanner
