#pragma once

#include <chrono>
#include <cstdint>
#include <sys/types.h>

namespace brimvale::platform {

// One look at an entry that never follows a link (statx): what the walks, listings and
// removals need of it, the mount it lies on included.
struct EntryStatus
{
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    // Hard links to the entry (st_nlink).
    std::uint32_t linkCount = 1;
    // st_blocks * 512.
    std::int64_t allocatedSize = 0;
    std::int64_t logicalSize = 0;
    std::chrono::system_clock::time_point modificationTime;
    // The mount the entry lies on; for a mount point, the mount on top of it. 0 when the
    // kernel does not tell.
    std::uint64_t mountId = 0;
    // The entry is the top folder of a mount, as far as the kernel tells.
    bool isMountRoot = false;

    // Looks at `name` inside the open folder `folder`, or at `folder` itself when `name` is
    // empty. Never triggers an automount. Returns 0 or an errno.
    static int read(int folder, const char *name, EntryStatus &out);
};

} // namespace brimvale::platform
