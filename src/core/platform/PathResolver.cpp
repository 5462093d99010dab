/*
 * Turns paths into open descriptors, so that later calls can act relative to a folder that is held
 * open. The part up to and including an anchor goes through openResolved, which follows links;
 * openBelow then takes the components under it one by one through openNoFollow. Errors travel as
 * errno values, so each is read before another call can change it.
 */
#include "core/platform/PathResolver.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace brimvale::platform {

namespace {

// O_PATH needs no read permission on the folder itself, so folders that may only be searched can
// still be passed through.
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
    // Skips the components the anchor already covers: with anchor /a and path /a/b/c the loop
    // starts at index 1, opening b with traverseFlags and c with lastFlags.
    for (std::size_t i = anchor.componentCount(); i < parts.size(); ++i) {
        const int fd = openNoFollow(current.get(), parts[i],
                                    i + 1 == parts.size() ? lastFlags : traverseFlags);
        if (fd < 0)
            return failure(errno);
        // The parent is closed only now, since openat needed it; however deep the path, at most
        // two descriptors are held here.
        current.reset(fd);
    }
    return Result<UniqueFd, FileError>::success(std::move(current));
}

} // namespace

int openNoFollow(int folder, const std::string &name, int flags)
{
    // O_DIRECTORY with O_NOFOLLOW reports a link as ENOTDIR; tell the two apart.
    const int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW);
    if (fd < 0 && errno == ENOTDIR) {
        struct stat st
        {
        };
        const bool isLink =
            ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        // Set in both cases, because fstatat may have overwritten errno; if it failed, ENOTDIR
        // stands.
        errno = isLink ? ELOOP : ENOTDIR;
    }
    return fd;
}

Result<UniqueFd, FileError> openResolved(const std::string &path, int flags)
{
    // PATH_MAX counts the terminating null, hence the strict comparison.
    if (path.size() < PATH_MAX) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0)
            return Result<UniqueFd, FileError>::success(UniqueFd(fd));
        if (errno != ENAMETOOLONG)
            return failure(errno);
    }
    // Too long for one call: one component at a time, links followed as the kernel would.
    const std::vector<std::string> parts = Location::fromStandardized(path, false).components();
    // For "/" the loop below does not run, so this open must already carry the caller's flags.
    UniqueFd current(::open("/", parts.empty() ? flags : traverseFlags));
    if (!current)
        return failure(errno);
    for (std::size_t i = 0; i < parts.size(); ++i) {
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
    if (!anchor)
        return openResolved(folder.path(), readFlags | O_NOFOLLOW);
    if (!isSameOrBelow(folder.path(), anchor->path()))
        return failure(EINVAL);
    // The anchor may itself be a link, so O_NOFOLLOW is left out here.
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
    // An item that is the anchor has its parent above it; openBelow would find no components left
    // to open and return the anchor itself.
    if (!anchor || item.path() == anchor->path()) {
        opened = openResolved(parent.path(), traverseFlags);
    } else if (!isSameOrBelow(item.path(), anchor->path())) {
        return R::failure(FileError::fromErrno(EINVAL));
    } else if (parent.path() == anchor->path()) {
        opened = openResolved(parent.path(), traverseFlags);
    } else {
        opened = openBelow(*anchor, parent.path(), traverseFlags);
    }
    if (!opened)
        return R::failure(opened.error());
    UniqueFd owned = std::move(opened).value();
    // Both fields refer to one descriptor, so `folder` is usable only as long as `owned` keeps it
    // open.
    const int folder = owned.get();
    return R::success(OpenedParent{folder, std::move(owned), item.lastPathComponent()});
}

} // namespace brimvale::platform
