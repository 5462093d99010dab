/*
 * Reads an entry's attributes with one statx call and converts them into the program's own fields.
 * A failure returns before anything is written, so the caller's struct keeps its earlier values.
 */
#include "core/platform/EntryStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brimvale::platform {

int EntryStatus::read(int folder, const char *name, EntryStatus &out)
{
    const bool itself = name[0] == '\0';
    struct statx sx
    {
    };
    const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE
        | STATX_BLOCKS | STATX_MTIME | STATX_MNT_ID;
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (itself ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name, flags, wanted, &sx) != 0)
        return errno;
    out.mode = sx.stx_mode;
    out.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out.inode = static_cast<ino_t>(sx.stx_ino);
    out.linkCount = sx.stx_nlink;
    // statx counts in units of 512 bytes whatever the file system's block size: 8 blocks give 4096
    // bytes.
    out.allocatedSize = static_cast<std::int64_t>(sx.stx_blocks) * 512;
    out.logicalSize = static_cast<std::int64_t>(sx.stx_size);
    out.modificationTime = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(sx.stx_mtime.tv_sec)
            + std::chrono::nanoseconds(sx.stx_mtime.tv_nsec)));
    // The mask tells whether the kernel filled the field in.
    out.mountId = (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
    // A clear attribute bit means "no" only where the kernel supports it, hence the check of the
    // support mask first.
    out.isMountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
        && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return 0;
}

} // namespace brimvale::platform
