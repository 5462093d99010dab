/*
 * Builds an identity from one statx call on the open descriptor, giving nothing without an inode
 * number.
 */
#include "core/walk/FolderIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brimvale::platform {

std::optional<FolderIdentity> FolderIdentity::of(int fd)
{
    struct statx sx
    {
    };
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) != 0
        || (sx.stx_mask & STATX_INO) == 0)
        return std::nullopt;
    FolderIdentity out;
    out.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out.inode = sx.stx_ino;
    // Without a birth time the fields stay zero and the flag false, so equality rests on device
    // and inode.
    if ((sx.stx_mask & STATX_BTIME) != 0) {
        out.hasBirthTime = true;
        out.bornSeconds = sx.stx_btime.tv_sec;
        out.bornNanoseconds = sx.stx_btime.tv_nsec;
    }
    return out;
}

} // namespace brimvale::platform
