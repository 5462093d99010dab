#pragma once

#include "core/platform/FileManager.h"
#include "core/scan/SemanticVersion.h"
#include "core/text/Location.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string_view>
#include <unordered_set>
#include <vector>

// Finds the Gradle versions that the user's projects still name in their wrapper properties.
namespace brimvale::VersionUsageDetector {

// Wrapper files larger than this are not read: real ones hold a few hundred bytes.
inline constexpr std::size_t maxWrapperFileBytes = 1 << 20;

// The versions named by the "gradle-wrapper.properties" files at most `maxDepth` levels
// below each root (the root's entries are at level 1), never inside hidden folders,
// packages, "node_modules" or "Pods". A root is followed when it is a link, since reading
// more only keeps more; nothing below it is. Unreadable files and folders are passed over;
// what could not be read (a root, a folder, a wrapper file) goes to `onError` as well, so a
// caller can tell a search that may have missed a version in use.
std::unordered_set<SemanticVersion> gradleVersionsInUse(const std::vector<Location> &projectRoots,
                                                        std::int64_t maxDepth,
                                                        const FileManager &fileManager,
                                                        std::stop_token stop = {},
                                                        const WalkErrorHandler &onError = {});

// The version of the first "distributionUrl" line that names "gradle-" and a number. Lines
// end at LF, CRLF or CR.
std::optional<SemanticVersion> distributionVersion(std::string_view fromWrapperProperties);

} // namespace brimvale::VersionUsageDetector
