/*
 * Forwards each call to the boundary, directory or status reader, turning a negative descriptor
 * into an errno, and offers one shared instance of these defaults.
 */
#include "core/walk/FolderAccess.h"

#include <cerrno>

namespace brimvale::platform {

int FolderAccess::openFolder(const MountBoundary &boundary, int at, const char *name, int &fd) const
{
    fd = boundary.openFolder(at, name);
    return fd < 0 ? errno : 0;
}

int FolderAccess::readEntries(int fd, RawDirectory &entries, std::vector<char> &scratch,
                              std::size_t atLeast, bool &ended) const
{
    return entries.readSome(fd, scratch, atLeast, ended);
}

int FolderAccess::lookAt(int at, const char *name, EntryStatus &status) const
{
    return EntryStatus::read(at, name, status);
}

const FolderAccess &FolderAccess::system()
{
    // Built on first use, once even when threads race for it.
    static const FolderAccess calls;
    return calls;
}

} // namespace brimvale::platform
