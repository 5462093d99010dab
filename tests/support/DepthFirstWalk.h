#pragma once

#include "core/platform/FileManager.h"

#include <optional>
#include <stop_token>

namespace brimvale::testing {

// The file manager's walk as it was before its folders were listed on several threads: one
// folder at a time, depth first, on the calling thread, with the same rules (no link
// followed, nothing below the anchor reached through one, never off the root's mount). The
// parallel walk's tests compare it with this one.
Result<Done, FileError> depthFirstWalk(const Location &root, const WalkOptions &options,
                                       const WalkVisitor &visit, const WalkErrorHandler &onError,
                                       std::stop_token stop = {},
                                       const std::optional<Location> &anchor = std::nullopt);

} // namespace brimvale::testing
