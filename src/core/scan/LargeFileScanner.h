#pragma once

#include "core/model/SafetyPolicy.h"
#include "core/platform/FileManager.h"
#include "core/scan/LargeFileItem.h"
#include "core/text/Location.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

// Lists the large files of one folder tree.
namespace brimvale::LargeFileScanner {

// Every regular file below `root` whose allocated size is at least `minBytes`, largest
// first (equal sizes in walk order). Hidden entries are walked; package contents, links,
// other mounts, trash folders (what is in a trash is offered by the Trash category, and
// moving it again would lose its information) and folders that fail the scan test are not,
// and a root that is a link or lies beyond one below its allowed root, or lies in a trash,
// is not walked at all. A file is listed when it is not
// protected, lies within the allowed roots and is not one itself; user content is listed.
// Each entry that cannot be read (the root included) gives one "skip <name>: <error>" line
// to `onWarning`. A stop request ends the walk early with what was found.
std::vector<LargeFileItem> scan(const Location &root, std::int64_t minBytes,
                                const SafetyPolicy &policy, const FileManager &fileManager,
                                const std::function<void(const std::string &)> &onWarning = {},
                                std::stop_token stop = {});

} // namespace brimvale::LargeFileScanner
