/*
 * Puts the calls for opening, listing and examining a folder's entries behind one shared object
 * whose methods return 0 or an error number and leave their results in reference parameters.
 */
#include "core/platform/FolderAccess.h"

#include <cerrno>
#include <fcntl.h>

namespace brimvale::platform {

int FolderAccess::openFolder(int at, const char *name, int &fd) const
{
    fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

int FolderAccess::readEntries(int fd, RawDirectory &entries, std::vector<char> &scratch) const
{
    return entries.read(fd, scratch);
}

int FolderAccess::lookAt(int at, const char *name, struct stat &attributes) const
{
    // A link is described itself, not its target.
    return ::fstatat(at, name, &attributes, AT_SYMLINK_NOFOLLOW) != 0 ? errno : 0;
}

const FolderAccess &FolderAccess::system()
{
    static const FolderAccess calls;
    return calls;
}

} // namespace brimvale::platform
