#pragma once

#include "core/platform/EntryStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace brimvale::platform {

// What every walk, size measure and removal keeps to: the mount that its root lies on, as
// `du -x` and `find -xdev` do. An entry on another mount is a mount point: it is neither
// listed, nor entered, nor removed, so another file system mounted inside a folder, or a bind
// mount of a folder elsewhere, is never walked or emptied through it. Bind mounts of one file
// system share its device number, so mounts are told apart by their mount ids (statx
// STATX_MNT_ID); where the kernel gives none, by device and the mount-root attribute.
class MountBoundary
{
public:
    // The boundary of the mount on which the entry looked at lies.
    explicit MountBoundary(const EntryStatus &root);
    // The boundary of the open folder `folder`; nothing, with errno set, when it cannot be
    // looked at.
    static std::optional<MountBoundary> of(int folder);

    // Whether a looked-at entry lies on the boundary's mount; false for a mount point.
    bool holds(const EntryStatus &entry) const;

    // Opens the folder `name` inside `folder` (which lies on the boundary's mount) for reading
    // its entries, never following a link and never stepping onto another mount, in one step:
    // a mount point fails with EXDEV, also one mounted after it was looked at; a link with
    // ELOOP; anything but a folder with ENOTDIR. Returns the descriptor, or -1 with errno set.
    int openFolder(int folder, const char *name) const;

private:
    std::uint64_t m_mountId = 0;
    dev_t m_device = 0;
};

// The path, relative to the folder `name` inside `parent`, of the first mount point below
// it; nothing when it holds none. Folders that cannot be read are passed over.
std::optional<std::string> firstMountPointBelow(int parent, const char *name);

} // namespace brimvale::platform
