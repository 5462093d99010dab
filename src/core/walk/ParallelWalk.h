#pragma once

#include "core/platform/FileManager.h"
#include "core/platform/UniqueFd.h"
#include "core/walk/FolderAccess.h"
#include "core/walk/WalkPool.h"

#include <memory>
#include <stop_token>
#include <string>

namespace brimvale::platform {

// Walks the tree below the open folder `root` (whose standardized path is `rootPath`) as
// FileManager::walk describes. The folders are listed ahead of the visitor, by the calling
// thread and by the pool's helpers, the earliest folders in walk order first; what is read
// is held until the visitor reaches it, so the visitor and the error handler are called on
// the calling thread alone, in the order and with the entries of a depth-first walk: each
// folder's entries in file-system order, a folder's own entries right after it.
//
// A folder is opened relative to its parent's descriptor without following a link; the
// descriptors held at one time are bounded: above the bound the shallowest ones are let go
// and opened again by name from the nearest folder still open, each accepted only when it
// is still the very folder that was left (same device, inode and birth time); the descriptors of
// all walks of the process together keep within a share of the open-file limit (DescriptorBudget),
// and an open that fails for want of descriptors is tried again once some are free. Folders are
// read a bounded part at a time and listed ahead only while fewer than a bounded number of entries
// wait for the visitor, whatever the number of helpers; the later parts of a large folder are read
// and looked at by several helpers at once once the visitor reaches it. A folder's path is built
// from the chain of names only where the options ask for it, so memory grows with the number of
// levels, not with their total length. A folder the visitor skips is not entered, and what was read
// below it is dropped. `pool` may be null: the calling thread then lists everything itself. Every
// folder is opened, read and looked into through `access`.
Result<Done, FileError> walkInParallel(UniqueFd root, const std::string &rootPath,
                                       const WalkOptions &options, const WalkVisitor &visit,
                                       const WalkErrorHandler &onError, std::stop_token stop,
                                       std::shared_ptr<WalkPool> pool,
                                       const FolderAccess &access = FolderAccess::system());

} // namespace brimvale::platform
