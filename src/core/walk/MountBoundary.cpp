/*
 * Tells whether entries lie on one mount, opens subfolders without leaving it, and searches a tree
 * for the first mount point. A boundary is taken from a looked-at entry or an open descriptor, and
 * both the fallback open and the search test entries against it. The search walks depth first on
 * an explicit stack and descends only through the boundary's own open, so EXDEV from that open is
 * how it recognises a folder mounted on.
 */
#include "core/walk/MountBoundary.h"

#include "core/walk/DirectoryStack.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace brimvale::platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

MountBoundary::MountBoundary(const EntryStatus &root)
    : m_mountId(root.mountId)
    , m_device(root.device)
{ }

std::optional<MountBoundary> MountBoundary::of(int folder)
{
    EntryStatus status;
    if (const int error = EntryStatus::read(folder, "", status)) {
        errno = error;
        return std::nullopt;
    }
    return MountBoundary(status);
}

bool MountBoundary::holds(const EntryStatus &entry) const
{
    // Zero means no id is known, so ids decide only when both sides have one: ids 31 and 40 differ
    // even if both entries report the same device.
    if (m_mountId != 0 && entry.mountId != 0)
        return entry.mountId == m_mountId;
    return entry.device == m_device && !entry.isMountRoot;
}

int MountBoundary::openFolder(int folder, const char *name) const
{
    open_how how{};
    how.flags = folderFlags;
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
    // Only ENOSYS leads to the fallback; any other failure is the final answer, with errno left
    // for the caller.
    if (fd >= 0 || errno != ENOSYS)
        return static_cast<int>(fd);

    // A kernel without openat2: open, then check where the folder opened lies.
    const int opened = ::openat(folder, name, folderFlags);
    if (opened < 0) {
        // With these flags Linux reports a link as ENOTDIR too, so a second look tells it apart
        // and gives ELOOP, as openat2 does.
        if (errno == ENOTDIR) {
            EntryStatus entry;
            if (EntryStatus::read(folder, name, entry) == 0 && S_ISLNK(entry.mode))
                errno = ELOOP;
        }
        return -1;
    }
    EntryStatus status;
    if (const int error = EntryStatus::read(opened, "", status)) {
        ::close(opened);
        errno = error;
        return -1;
    }
    if (!holds(status)) {
        ::close(opened);
        // Set after the close, which could overwrite errno.
        errno = EXDEV;
        return -1;
    }
    return opened;
}

std::optional<std::string> firstMountPointBelow(int parent, const char *name)
{
    const std::optional<MountBoundary> boundary = MountBoundary::of(parent);
    if (!boundary)
        return std::nullopt;
    UniqueFd top(boundary->openFolder(parent, name));
    // An empty path means `name` is itself a mount point, unlike nullopt.
    if (!top)
        return errno == EXDEV ? std::optional<std::string>(std::string()) : std::nullopt;
    EntryStatus status;
    DirectoryStack stack;
    if (EntryStatus::read(top.get(), "", status) != 0
        || stack.push(std::move(top), status.device, status.inode, 0) != 0)
        return std::nullopt;

    while (!stack.empty()) {
        DirectoryStack::Frame &frame = stack.top();
        if (frame.next == frame.entries.size()) {
            if (stack.pop() != 0)
                return std::nullopt;
            continue;
        }
        // Advanced before descending, so the folder resumes at its next entry once the child is
        // popped.
        const std::size_t index = frame.next++;
        const char *entry = frame.entries.name(index);
        if (frame.entries.type(index) != DT_DIR) {
            // A file can have another mounted on it too.
            if (EntryStatus::read(frame.fd.get(), entry, status) != 0)
                continue;
            if (!boundary->holds(status))
                return stack.pathBelowRoot(entry);
            // An entry whose type the listing left unknown may still prove to be a folder, and is
            // then entered below.
            if (!S_ISDIR(status.mode))
                continue;
        }
        UniqueFd child(boundary->openFolder(frame.fd.get(), entry));
        if (!child) {
            if (errno == EXDEV)
                return stack.pathBelowRoot(entry);
            continue;
        }
        if (EntryStatus::read(child.get(), "", status) == 0)
            (void)stack.push(std::move(child), status.device, status.inode, 0);
    }
    return std::nullopt;
}

} // namespace brimvale::platform
