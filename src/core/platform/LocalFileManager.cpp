/*
 * Reads, walks and changes the local file system, turning errno values into FileError results.
 * Listing, walking, reading and removal first get an open folder descriptor from openFolder or
 * openParent and then name entries relative to it, so renaming a folder higher up does not
 * redirect them. With an anchor, links are followed on the way to the anchor and refused below it.
 * The walk keeps a stack of open folders and reports through callbacks, while the other operations
 * return their result directly.
 */
#include "core/platform/LocalFileManager.h"

#include "core/platform/DirectoryStack.h"
#include "core/platform/Package.h"
#include "core/platform/PathResolver.h"
#include "core/platform/RawDirectory.h"
#include "core/platform/Trash.h"
#include "core/platform/TreeRemoval.h"
#include "core/platform/UserHome.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace brimvale {

using platform::DirectoryStack;
using platform::UniqueFd;

namespace {

template<class T>
Result<T, FileError> failure(int code)
{
    return Result<T, FileError>::failure(FileError::fromErrno(code));
}

FileType typeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::regular;
    if (S_ISDIR(mode))
        return FileType::directory;
    if (S_ISLNK(mode))
        return FileType::symbolicLink;
    return FileType::other;
}

// None tells the caller to ask with fstatat, since some file systems leave the type out of their
// listings.
std::optional<FileType> typeOfDirent(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return FileType::regular;
    case DT_DIR:
        return FileType::directory;
    case DT_LNK:
        return FileType::symbolicLink;
    case DT_UNKNOWN:
        return std::nullopt;
    default:
        return FileType::other;
    }
}

FileAttributes attributesOf(const struct stat &st)
{
    FileAttributes out;
    out.type = typeOfMode(st.st_mode);
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so 8 blocks
    // are 4096 bytes; a sparse file may occupy less than its logical size.
    out.allocatedSize = static_cast<std::int64_t>(st.st_blocks) * 512;
    out.logicalSize = static_cast<std::int64_t>(st.st_size);
    out.modificationTime = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec)
            + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    return out;
}

// `folder`'s path with `name` appended; the root has no separator of its own to add.
std::string childPath(const std::string &folder, const char *name)
{
    std::string out = folder;
    if (out.size() != 1)
        out += '/';
    out += name;
    return out;
}

// The topmost folder above the item's real location that is still on its file system.
std::optional<Location> mountPointOf(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string current(resolved);
    std::free(resolved);
    struct stat st
    {
    };
    if (::stat(current.c_str(), &st) != 0)
        return std::nullopt;
    if (!S_ISDIR(st.st_mode))
        current = Location::fromPath(current).deletingLastPathComponent().path();
    const dev_t device = st.st_dev;
    // With /mnt on another device, /mnt/disk/a climbs to /mnt/disk and stops there because the
    // parent's device differs. A parent that cannot be examined ends the climb too, giving the
    // last folder reached.
    while (current != "/") {
        const std::string parent = Location::fromPath(current).deletingLastPathComponent().path();
        struct stat above
        {
        };
        if (::stat(parent.c_str(), &above) != 0 || above.st_dev != device)
            break;
        current = parent;
    }
    return Location::fromPath(current, true);
}

} // namespace

Location LocalFileManager::homeDirectory() const
{
    if (const std::optional<std::string> home = platform::userHomePath())
        return Location::fromPath(*home, true);
    return Location::fromPath("/", true);
}

std::optional<Location> LocalFileManager::trashDirectory() const
{
    const std::optional<Location> trash = platform::Trash::homeTrash(homeDirectory());
    if (!trash)
        return std::nullopt;
    return trash->appending("files", true);
}

Result<FileAttributes, FileError>
LocalFileManager::attributes(const Location &item, const std::optional<Location> &anchor) const
{
    struct stat st
    {
    };
    if (anchor && item.path() == anchor->path()) {
        // The anchor is trusted as it resolves.
        if (::stat(item.path().c_str(), &st) != 0)
            return failure<FileAttributes>(errno);
        return Result<FileAttributes, FileError>::success(attributesOf(st));
    }
    // One call suffices for a path that fits PATH_MAX, which counts the closing null. This branch
    // also serves "/", which openParent refuses for want of a parent.
    if (!anchor && item.path().size() < PATH_MAX) {
        if (::fstatat(AT_FDCWD, item.path().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return failure<FileAttributes>(errno);
        return Result<FileAttributes, FileError>::success(attributesOf(st));
    }
    Result<platform::OpenedParent, FileError> parent = platform::openParent(item, anchor);
    if (!parent)
        return Result<FileAttributes, FileError>::failure(parent.error());
    if (::fstatat(parent.value().folder.get(), parent.value().name.c_str(), &st,
                  AT_SYMLINK_NOFOLLOW)
        != 0)
        return failure<FileAttributes>(errno);
    return Result<FileAttributes, FileError>::success(attributesOf(st));
}

bool LocalFileManager::isExecutableFile(const Location &item) const
{
    struct stat st
    {
    };
    // stat follows links, so a link to a program counts. Folders are ruled out because their
    // execute bit means search permission, and AT_EACCESS asks for the effective user and group,
    // not the real ones.
    return ::stat(item.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && ::faccessat(AT_FDCWD, item.path().c_str(), X_OK, AT_EACCESS) == 0;
}

Result<std::vector<DirectoryEntry>, FileError>
LocalFileManager::contentsOfDirectory(const Location &folder, const std::optional<Location> &anchor,
                                      std::size_t maxEntries) const
{
    using R = Result<std::vector<DirectoryEntry>, FileError>;
    Result<UniqueFd, FileError> opened = platform::openFolder(folder, anchor);
    if (!opened)
        return R::failure(opened.error());
    const UniqueFd fd = std::move(opened).value();

    platform::RawDirectory raw;
    std::vector<char> scratch;
    if (const int error = raw.read(fd.get(), scratch, maxEntries))
        return failure<std::vector<DirectoryEntry>>(error);

    std::vector<DirectoryEntry> out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::optional<FileType> type = typeOfDirent(raw.type(i));
        if (!type) {
            struct stat st
            {
            };
            // An entry that cannot be examined, perhaps because it has just gone, stays in the
            // list as `other` and does not fail the listing.
            type = ::fstatat(fd.get(), raw.name(i), &st, AT_SYMLINK_NOFOLLOW) == 0
                ? typeOfMode(st.st_mode)
                : FileType::other;
        }
        const bool isFolder = *type == FileType::directory;
        out.push_back(DirectoryEntry{
            Location::fromStandardized(childPath(folder.path(), raw.name(i)), isFolder), *type});
    }
    return R::success(std::move(out));
}

// Visits a folder before its contents, depth first, with an explicit stack in place of recursion.
// Failure is returned only when the root cannot be opened, examined or pushed; later errors go to
// onError and the walk returns success, as it does when the visitor or the stop token ends it
// early.
Result<Done, FileError> LocalFileManager::walk(const Location &root, const WalkOptions &options,
                                               const WalkVisitor &visit,
                                               const WalkErrorHandler &onError,
                                               std::stop_token stop,
                                               const std::optional<Location> &anchor) const
{
    Result<UniqueFd, FileError> opened = platform::openFolder(root, anchor);
    if (!opened)
        return Result<Done, FileError>::failure(opened.error());
    UniqueFd rootFd = std::move(opened).value();
    struct stat rootSt
    {
    };
    if (::fstat(rootFd.get(), &rootSt) != 0)
        return failure<Done>(errno);

    std::string path = root.path();
    DirectoryStack stack;
    if (const int error = stack.push(std::move(rootFd), rootSt.st_dev, rootSt.st_ino, path.size()))
        return failure<Done>(error);

    // Reports whatever `path` holds at the moment, so `path` must name the failing item before
    // this is called.
    const auto report = [&](bool isFolder, int error) {
        if (onError)
            onError(Location::fromStandardized(path, isFolder), FileError::fromErrno(error));
    };

    while (!stack.empty() && !stop.stop_requested()) {
        DirectoryStack::Frame &frame = stack.top();
        if (frame.next == frame.entries.size()) {
            // Read before pop takes the top frame away; the frame below it belongs to the parent
            // folder.
            const std::size_t aboveLength =
                stack.depth() >= 2 ? stack.at(stack.depth() - 2).pathLength : 0;
            if (const int error = stack.pop()) {
                // The folder above changed while we were below it; nothing more can be
                // trusted on the way up.
                path.resize(aboveLength);
                report(true, error);
                break;
            }
            continue;
        }
        // Advancing before the checks keeps a skipped or failing entry from being met again.
        const std::size_t index = frame.next++;
        const char *name = frame.entries.name(index);
        if (options.skipHidden && name[0] == '.')
            continue;

        // Drops the previous entry's name and whatever deeper levels added: in /a, of length 2,
        // "/a/b/c" becomes "/a" and then "/a/d".
        path.resize(frame.pathLength);
        if (frame.pathLength != 1)
            path += '/';
        path += name;

        const unsigned char listedType = frame.entries.type(index);
        std::optional<FileType> type;
        // Without a lookAt callback each entry is examined. When the callback declines a name, the
        // listed type is enough, unless the listing gave none.
        if (options.lookAt && !options.lookAt(std::string_view(name)))
            type = typeOfDirent(listedType);
        const bool lookedAt = !type.has_value();
        struct stat st
        {
        };
        if (lookedAt) {
            if (::fstatat(frame.fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                report(listedType == DT_DIR, errno);
                continue;
            }
            type = typeOfMode(st.st_mode);
        }
        const bool isPackage = *type == FileType::directory && platform::isPackageName(name);
        // The size is 0 when the entry was not examined, and the last field lets the visitor tell
        // that from a real 0. Entries directly in the root get depth 1, as the stack then holds
        // one frame.
        const WalkAction action = visit(WalkEntry{
            path, static_cast<int>(stack.depth()), *type,
            lookedAt ? static_cast<std::int64_t>(st.st_blocks) * 512 : 0, isPackage, lookedAt});
        if (action == WalkAction::stop)
            break;
        if (*type != FileType::directory || action == WalkAction::skipDescendants
            || (isPackage && options.skipPackageDescendants))
            continue;

        // Should the name have become a link or a file since it was listed, these flags make the
        // open fail, so the walk does not leave the tree.
        UniqueFd child(
            ::openat(frame.fd.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child) {
            report(true, errno);
            continue;
        }
        // The identity the climb back checks, from the folder actually opened.
        if (!lookedAt && ::fstat(child.get(), &st) != 0) {
            report(true, errno);
            continue;
        }
        // A folder that cannot be pushed costs only its own contents; the walk goes on with its
        // siblings.
        if (const int error = stack.push(std::move(child), st.st_dev, st.st_ino, path.size()))
            report(true, error);
    }
    return Result<Done, FileError>::success(Done{});
}

Result<std::string, FileError> LocalFileManager::readFile(const Location &file,
                                                          std::size_t maxBytes) const
{
    Result<platform::OpenedParent, FileError> parent = platform::openParent(file, std::nullopt);
    if (!parent)
        return Result<std::string, FileError>::failure(parent.error());
    // O_NONBLOCK keeps a named pipe without a writer from blocking the open; the check for a
    // regular file then turns it away.
    UniqueFd fd(::openat(parent.value().folder.get(), parent.value().name.c_str(),
                         O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return failure<std::string>(errno);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        return failure<std::string>(errno);
    if (!S_ISREG(st.st_mode))
        return failure<std::string>(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return failure<std::string>(EFBIG);

    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        // With a limit and a size of 10000, the buffer grows to 14096 once 10000 bytes are in, and
        // a read of 0 ends the loop. Files that state a size of 0, as many in /proc do, are read
        // through this growth as well.
        if (done == out.size()) {
            // The file may have grown since fstat; allow it up to the limit.
            if (out.size() > maxBytes)
                return failure<std::string>(EFBIG);
            out.resize(out.size() + 4096);
        }
        const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure<std::string>(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    // The spare room may have let in more than the limit: 10500 bytes fit a buffer of 14096 but
    // exceed 10000.
    if (out.size() > maxBytes)
        return failure<std::string>(EFBIG);
    return Result<std::string, FileError>::success(std::move(out));
}

Result<VolumeCapacity, FileError> LocalFileManager::volumeCapacity(const Location &item) const
{
    struct statvfs vfs
    {
    };
    if (::statvfs(item.path().c_str(), &vfs) != 0)
        return failure<VolumeCapacity>(errno);
    // The block counts are in units of f_frsize, not f_bsize. f_bavail leaves out the blocks kept
    // for privileged processes, which f_bfree includes.
    const auto unit = static_cast<std::int64_t>(vfs.f_frsize);
    return Result<VolumeCapacity, FileError>::success(
        VolumeCapacity{static_cast<std::int64_t>(vfs.f_blocks) * unit,
                       static_cast<std::int64_t>(vfs.f_bavail) * unit,
                       static_cast<std::int64_t>(vfs.f_bfree) * unit, mountPointOf(item.path())});
}

Result<std::optional<Location>, FileError>
LocalFileManager::trashItem(const Location &item, const std::optional<Location> &anchor)
{
    using R = Result<std::optional<Location>, FileError>;
    Result<Location, FileError> moved = platform::Trash::moveToTrash(item, anchor, homeDirectory());
    if (!moved)
        return R::failure(moved.error());
    // moveToTrash gives a plain location, so a success here is never none.
    return R::success(std::move(moved).value());
}

Result<Done, FileError> LocalFileManager::removeItem(const Location &item,
                                                     const std::optional<Location> &anchor)
{
    Result<platform::OpenedParent, FileError> opened = platform::openParent(item, anchor);
    if (!opened)
        return Result<Done, FileError>::failure(opened.error());
    // The folder stays open through the examination, the removal and the Trash clean-up, so these
    // act in the same folder even if its path changes meanwhile.
    const platform::OpenedParent &parent = opened.value();
    const int folder = parent.folder.get();

    struct stat st
    {
    };
    if (::fstatat(folder, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure<Done>(errno);
    // unlinkat without flags cannot remove a folder, so folders go to removeTree. A link to a
    // folder does not count as one here, and only the link is removed.
    if (S_ISDIR(st.st_mode)) {
        if (const int error = platform::removeTree(folder, parent.name))
            return failure<Done>(error);
    } else if (::unlinkat(folder, parent.name.c_str(), 0) != 0) {
        return failure<Done>(errno);
    }

    // An item that leaves the Trash takes its information along.
    const std::optional<Location> trash = trashDirectory();
    if (trash && item.deletingLastPathComponent().path() == trash->path()) {
        UniqueFd info(::openat(folder, "../info", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // For `a.txt` this is `a.txt.trashinfo`. The result is ignored: the item is already gone,
        // and a missing record is no failure.
        if (info)
            ::unlinkat(info.get(), (parent.name + ".trashinfo").c_str(), 0);
    }
    return Result<Done, FileError>::success(Done{});
}

} // namespace brimvale
