#pragma once

#include "core/platform/FileManager.h"
#include "core/platform/UniqueFd.h"
#include "core/text/Location.h"
#include "core/text/Result.h"

#include <optional>
#include <string>

namespace brimvale::platform {

// Opens folders and parents of items for the file manager's operations, so that each
// operation acts relative to a folder it holds open.
//
// Without an anchor the path is resolved by the kernel as usual, except that its final
// component is never followed. With an anchor (a folder that is the path or holds it,
// compared exactly), the anchor is resolved as usual and every component below it is
// opened without following links and without leaving the anchor's mount: a link there fails
// with ELOOP, a mount point (of another file system, or a bind mount of the same one) with
// FileError::beyondMountPoint. A path that is not the anchor and not below it fails with
// EINVAL. Paths longer than PATH_MAX are resolved one component at a time.

// A folder opened for reading its entries; the folder itself must not be a link, unless it
// is the anchor.
Result<UniqueFd, FileError> openFolder(const Location &folder,
                                       const std::optional<Location> &anchor);

struct OpenedParent
{
    // Opened with O_PATH: good for the *at calls, not for reading entries. Owned by `owned`,
    // or borrowed from a FolderChain (then `owned` is empty) and valid until its next use.
    int folder = -1;
    UniqueFd owned;
    // The item's last component.
    std::string name;
};

// The folder that holds `item`, and the item's name in it. Fails with EINVAL for the root.
Result<OpenedParent, FileError> openParent(const Location &item,
                                           const std::optional<Location> &anchor);

// An absolute path as the kernel resolves it, `flags` applying to its last component; paths
// longer than PATH_MAX one component at a time.
Result<UniqueFd, FileError> openResolved(const std::string &path, int flags);

// The entry `name` of the open folder `folder` opened with `flags`, never following a link
// and never stepping onto another mount than the folder's, in one step: a link fails with
// ELOOP, a mount point with EXDEV, also one mounted after the folder was opened. Returns the
// descriptor, or -1 with errno set.
int openWithin(int folder, const std::string &name, int flags);

// The error of a failed step below an anchor: a mount point met on the way (EXDEV) is
// FileError::beyondMountPoint, anything else the system's error.
FileError resolutionError(int code);

} // namespace brimvale::platform
