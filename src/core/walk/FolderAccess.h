#pragma once

#include "core/platform/EntryStatus.h"
#include "core/walk/MountBoundary.h"
#include "core/walk/RawDirectory.h"

#include <vector>

namespace brimvale::platform {

// The three system calls a deep walk makes for each folder and entry, behind one seam, so
// that tests can make chosen folders fail as they cannot when run as root. Each returns 0
// or an errno, never follows a link, and is safe to call from several threads at once.
class FolderAccess
{
public:
    virtual ~FolderAccess() = default;

    // Opens the folder `name` inside the open folder `at` for reading its entries, never
    // stepping onto another mount than the boundary's (EXDEV; see MountBoundary::openFolder).
    virtual int openFolder(const MountBoundary &boundary, int at, const char *name, int &fd) const;
    // Reads on from the open folder `fd`, at least `atLeast` entries unless it ends first
    // (RawDirectory::readSome).
    virtual int readEntries(int fd, RawDirectory &entries, std::vector<char> &scratch,
                            std::size_t atLeast, bool &ended) const;
    // Looks at the entry `name` inside the open folder `at`, or at `at` itself when `name`
    // is empty (EntryStatus::read).
    virtual int lookAt(int at, const char *name, EntryStatus &status) const;

    // The calls as the system makes them.
    static const FolderAccess &system();
};

} // namespace brimvale::platform
