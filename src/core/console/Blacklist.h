#pragma once

#include "core/text/Location.h"

#include <array>
#include <string_view>

// What the console cleaner never lists or removes.
namespace brimvale::Blacklist {

// Below the home folder: "Library/Application Support", "Library/Developer",
// "Library/Mobile Documents", "Library/Containers", ".docker".
const std::array<std::string_view, 5> &forbiddenRelativePaths();
// Anywhere in the path, case-sensitive: "Xcode", "Docker", "iCloud", "Caches/com.apple.Safari".
const std::array<std::string_view, 4> &forbiddenSubstrings();

// Blocked: anything not inside the home folder (whole components), anything at or below a
// forbidden relative path, and any path holding a forbidden substring. With "/" as the home
// folder everything is blocked: there is no home to keep within.
bool isBlocked(const Location &location, const Location &homeURL);

// isBlocked of a location directly inside a folder that is not blocked, told from what its
// last component adds (a forbidden word may reach back over the separator into the folder's
// name), so that a deep walk does not search every path from the top again. The same answer
// as isBlocked whenever the folder above is not blocked.
bool isBlockedBelow(const Location &location, const Location &homeURL);

} // namespace brimvale::Blacklist
