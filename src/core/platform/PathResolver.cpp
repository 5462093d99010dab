/*
 * Opens folders by path, with fixed rules for where links and mount points may be crossed. Callers
 * come in through openFolder, which yields a readable descriptor, or openParent, which yields one
 * for naming an entry inside it. Up to the anchor, openResolved lets links be followed; below it,
 * openBelow goes down one component at a time with openWithin, which refuses links and other
 * mounts. Error numbers travel in errno until a Result is made from them.
 */
#include "core/platform/PathResolver.h"

#include "core/platform/EntryStatus.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace brimvale::platform {

namespace {

// O_PATH needs no read permission on the folder and gives a descriptor good for the *at calls but
// not for listing.
constexpr int traverseFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
constexpr int readFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

Result<UniqueFd, FileError> failure(int code)
{
    return Result<UniqueFd, FileError>::failure(FileError::fromErrno(code));
}

// Opens `path`, which lies strictly below `anchor`, without following any link below it.
Result<UniqueFd, FileError> openBelow(const Location &anchor, const std::string &path,
                                      int lastFlags)
{
    Result<UniqueFd, FileError> base = openResolved(anchor.path(), traverseFlags);
    if (!base)
        return base;
    UniqueFd current = std::move(base).value();
    const std::vector<std::string> parts = Location::fromStandardized(path, false).components();
    // The path must not be the anchor itself: the loop would not run and the descriptor would keep
    // the traverse flags. With /mnt/data as anchor, /mnt/data/a/b starts at index 2, opening `a`
    // to pass through and `b` with `lastFlags`.
    for (std::size_t i = anchor.componentCount(); i < parts.size(); ++i) {
        const int fd =
            openWithin(current.get(), parts[i], i + 1 == parts.size() ? lastFlags : traverseFlags);
        if (fd < 0)
            return Result<UniqueFd, FileError>::failure(resolutionError(errno));
        // The new folder was opened relative to the old one, so the old one is given up only now.
        current.reset(fd);
    }
    return Result<UniqueFd, FileError>::success(std::move(current));
}

} // namespace

namespace {

// O_DIRECTORY with O_NOFOLLOW reports a link as ENOTDIR; tell the two apart.
void tellLinkFromFile(int folder, const std::string &name)
{
    if (errno != ENOTDIR)
        return;
    struct stat st
    {
    };
    const bool isLink =
        ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    errno = isLink ? ELOOP : ENOTDIR;
}

// Bind mounts of one file system share its device number: mount ids tell them apart, and
// where the kernel gives none, the mount-root mark.
bool onSameMount(const EntryStatus &folder, const EntryStatus &entry)
{
    // Ids 30 and 41 on one device are two mounts; an id of 0 means none was given.
    if (folder.mountId != 0 && entry.mountId != 0)
        return folder.mountId == entry.mountId;
    return folder.device == entry.device && !entry.isMountRoot;
}

} // namespace

int openWithin(int folder, const std::string &name, int flags)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_NOFOLLOW);
    // The kernel itself refuses a mount crossing with EXDEV and a link with ELOOP, as part of the
    // open.
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how);
    if (fd >= 0)
        return static_cast<int>(fd);
    if (errno != ENOSYS) {
        tellLinkFromFile(folder, name);
        return -1;
    }

    // A kernel without openat2: open, then check where the entry opened lies.
    const int opened = ::openat(folder, name.c_str(), flags | O_NOFOLLOW);
    if (opened < 0) {
        tellLinkFromFile(folder, name);
        return -1;
    }
    EntryStatus above;
    EntryStatus entry;
    int error = EntryStatus::read(folder, "", above);
    if (error == 0)
        error = EntryStatus::read(opened, "", entry);
    if (error == 0 && !onSameMount(above, entry))
        error = EXDEV;
    if (error != 0) {
        ::close(opened);
        // close may change errno, so the error is kept aside and set afterwards.
        errno = error;
        return -1;
    }
    return opened;
}

FileError resolutionError(int code)
{
    // A mount crossing has an error of its own, so callers can tell it from other failures.
    return code == EXDEV ? FileError::beyondMountPoint() : FileError::fromErrno(code);
}

Result<UniqueFd, FileError> openResolved(const std::string &path, int flags)
{
    if (path.size() < PATH_MAX) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0)
            return Result<UniqueFd, FileError>::success(UniqueFd(fd));
        if (errno != ENAMETOOLONG)
            return failure(errno);
    }
    // Too long for one call: one component at a time, links followed as the kernel would.
    const std::vector<std::string> parts = Location::fromStandardized(path, false).components();
    UniqueFd current(::open("/", parts.empty() ? flags : traverseFlags));
    if (!current)
        return failure(errno);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last component gets the caller's flags, so O_NOFOLLOW applies to it alone, as
        // in a single open.
        const int fd = ::openat(current.get(), parts[i].c_str(),
                                i + 1 == parts.size() ? flags : traverseFlags);
        if (fd < 0)
            return failure(errno);
        current.reset(fd);
    }
    return Result<UniqueFd, FileError>::success(std::move(current));
}

Result<UniqueFd, FileError> openFolder(const Location &folder,
                                       const std::optional<Location> &anchor)
{
    // Without an anchor the last component must not be a link; a folder that is the anchor itself
    // may be one.
    if (!anchor)
        return openResolved(folder.path(), readFlags | O_NOFOLLOW);
    if (!isSameOrBelow(folder.path(), anchor->path()))
        return failure(EINVAL);
    if (folder.path() == anchor->path())
        return openResolved(folder.path(), readFlags);
    return openBelow(*anchor, folder.path(), readFlags);
}

Result<OpenedParent, FileError> openParent(const Location &item,
                                           const std::optional<Location> &anchor)
{
    using R = Result<OpenedParent, FileError>;
    if (item.isRoot())
        return R::failure(FileError::fromErrno(EINVAL));
    const Location parent = item.deletingLastPathComponent();
    Result<UniqueFd, FileError> opened = failure(EINVAL);
    // The parent of the anchor lies above it, so the rules for going below do not apply.
    if (!anchor || item.path() == anchor->path()) {
        opened = openResolved(parent.path(), traverseFlags);
    } else if (!isSameOrBelow(item.path(), anchor->path())) {
        return R::failure(FileError::fromErrno(EINVAL));
    } else if (parent.path() == anchor->path()) {
        // openBelow needs a path strictly below the anchor, so a parent that is the anchor is
        // opened directly.
        opened = openResolved(parent.path(), traverseFlags);
    } else {
        opened = openBelow(*anchor, parent.path(), traverseFlags);
    }
    if (!opened)
        return R::failure(opened.error());
    UniqueFd owned = std::move(opened).value();
    const int folder = owned.get();
    return R::success(OpenedParent{folder, std::move(owned), item.lastPathComponent()});
}

} // namespace brimvale::platform
