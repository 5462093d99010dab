#pragma once

#include "core/platform/FileManager.h"

#include <optional>
#include <string>

namespace brimvale::platform {

// Removes the folder `name` inside the open folder `parent` with everything below it, by
// unlinkat relative to open folder descriptors: a link is removed as itself and never
// followed, a folder swapped for a link meanwhile is removed as that link, and nothing off
// `parent`'s mount is entered or removed (MountBoundary): a mount point at `name` is refused,
// and one met below it stays in place together with the folders that hold it. Goes on past
// what it cannot remove and returns the first error met (a mount point as
// FileError::mountPoint with its path below `name`), or nothing.
std::optional<FileError> removeTree(int parent, const std::string &name);

} // namespace brimvale::platform
