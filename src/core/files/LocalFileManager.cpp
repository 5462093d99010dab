/*
 * Looks up, lists, walks, reads, trashes and removes entries of the local file system through
 * Linux system calls. Most operations first turn a path into a descriptor with openFolder() or
 * openParent() and then work relative to that descriptor, so an optional anchor and very long
 * paths are dealt with in one place. Failures come back as a FileError in the Result, mostly made
 * from errno. Walks run on m_walkPool, which session() also hands to the session it creates. The
 * methods that take an item away call forget() only once the item is gone, and the two that delete
 * it then drop its Trash information.
 */
#include "core/files/LocalFileManager.h"

#include "core/files/LocalFileSession.h"
#include "core/files/Trash.h"
#include "core/files/TreeRemoval.h"
#include "core/platform/EntryStatus.h"
#include "core/platform/FileTypes.h"
#include "core/platform/PathResolver.h"
#include "core/platform/UserHome.h"
#include "core/walk/DescriptorBudget.h"
#include "core/walk/MountBoundary.h"
#include "core/walk/ParallelWalk.h"
#include "core/walk/RawDirectory.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace brimvale {

using platform::UniqueFd;

namespace {

// T cannot be deduced from the argument, so each caller names the success type. The code is passed
// in rather than read here, which lets a caller save errno before a later call overwrites it.
template<class T>
Result<T, FileError> failure(int code)
{
    return Result<T, FileError>::failure(FileError::fromErrno(code));
}

FileAttributes attributesOf(const platform::EntryStatus &status)
{
    FileAttributes out;
    out.type = platform::fileTypeOfMode(status.mode);
    out.allocatedSize = status.allocatedSize;
    out.logicalSize = status.logicalSize;
    out.modificationTime = status.modificationTime;
    out.isMountPoint = status.isMountRoot;
    out.linkCount = status.linkCount;
    out.identity = FileIdentity{status.device, status.inode};
    return out;
}

// Reads the entry `name` within the open `folder`. An empty name stands for the descriptor itself,
// which is how attributes() asks about an anchor.
Result<FileAttributes, FileError> attributesAt(int folder, const char *name)
{
    platform::EntryStatus status;
    if (const int error = platform::EntryStatus::read(folder, name, status))
        return failure<FileAttributes>(error);
    return Result<FileAttributes, FileError>::success(attributesOf(status));
}

// `folder`'s path with `name` appended; the root has no separator of its own to add.
std::string childPath(const std::string &folder, const char *name)
{
    std::string out = folder;
    // "/" and "etc" give "/etc", while "/home" and "etc" give "/home/etc".
    if (out.size() != 1)
        out += '/';
    out += name;
    return out;
}

// The topmost folder above the item's real location that is still on its file system.
std::optional<Location> mountPointOf(const std::string &path)
{
    // With a null buffer realpath allocates the result, so it is copied and freed at once, before
    // any of the returns below.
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
    // The climb goes from folder to folder, so for anything else it starts at the folder that
    // holds it.
    if (!S_ISDIR(st.st_mode))
        current = Location::fromPath(current).deletingLastPathComponent().path();
    const dev_t device = st.st_dev;
    // Climbs while the parent is on the same device. If /mnt/disk/a and /mnt/disk have device 8
    // and /mnt has device 2, the climb from /mnt/disk/a ends at /mnt/disk. A parent that cannot be
    // looked at ends it too, and the folder reached so far is the answer.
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

LocalFileManager::LocalFileManager(std::size_t walkWorkers)
    : m_walkPool(std::make_shared<platform::WalkPool>(walkWorkers))
{ }

std::size_t LocalFileManager::walkWorkers() const
{
    return m_walkPool->workers();
}

// Joins an existing pool instead of starting another; shared ownership keeps the pool alive as
// long as one of its holders.
LocalFileManager::LocalFileManager(std::shared_ptr<platform::WalkPool> walkPool)
    : m_walkPool(std::move(walkPool))
{ }

Result<UniqueFd, FileError>
LocalFileManager::openFolder(const Location &folder, const std::optional<Location> &anchor) const
{
    // Short of descriptors (the walks of a scan hold many), tried again once some are free.
    return platform::DescriptorBudget::retryingResult(
        [&] { return platform::openFolder(folder, anchor); });
}

// Yields the open parent folder and the item's last name. Callers act on that pair, so the item
// itself is not followed if it is a link.
Result<platform::OpenedParent, FileError>
LocalFileManager::openParent(const Location &item, const std::optional<Location> &anchor) const
{
    return platform::DescriptorBudget::retryingResult(
        [&] { return platform::openParent(item, anchor); });
}

// Nothing is remembered between calls here, so there is nothing to drop. trashItem(), removeItem()
// and removeEmptyFolder() call this after they succeed.
void LocalFileManager::forget(const Location &) const { }

std::unique_ptr<FileManager> LocalFileManager::session() const
{
    return std::make_unique<platform::LocalFileSession>(m_walkPool);
}

// Without a known home this falls back to "/", which the console scanner treats as no home at all
// and lists nothing for.
Location LocalFileManager::homeDirectory() const
{
    if (const std::optional<std::string> home = platform::userHomePath())
        return Location::fromPath(*home, true);
    return Location::fromPath("/", true);
}

// The folder that holds the trashed items themselves, not the Trash around it; their information
// files lie beside it in "info".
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
    if (anchor && item.path() == anchor->path()) {
        // The anchor is trusted as it resolves.
        UniqueFd resolved;
        // Without O_NOFOLLOW a link at the anchor is followed, unlike a link met as an ordinary
        // item. O_PATH needs no read permission on the anchor.
        if (const int error = platform::DescriptorBudget::retrying([&] {
                resolved.reset(::open(item.path().c_str(), O_PATH | O_CLOEXEC));
                return resolved ? 0 : errno;
            }))
            return failure<FileAttributes>(error);
        return attributesAt(resolved.get(), "");
    }
    // PATH_MAX counts the terminating null, so with a limit of 4096 a path of 4095 bytes still
    // fits into one call. Longer ones, and those with an anchor, go through the parent folder.
    if (!anchor && item.path().size() < PATH_MAX)
        return attributesAt(AT_FDCWD, item.path().c_str());
    Result<platform::OpenedParent, FileError> parent = openParent(item, anchor);
    if (!parent)
        return Result<FileAttributes, FileError>::failure(parent.error());
    return attributesAt(parent.value().folder, parent.value().name.c_str());
}

bool LocalFileManager::isExecutableFile(const Location &item) const
{
    struct stat st
    {
    };
    // stat follows links, so a link to a program counts. The regular file test is needed because
    // folders carry execute permission as well, and AT_EACCESS asks for the effective user rather
    // than the real one.
    return ::stat(item.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && ::faccessat(AT_FDCWD, item.path().c_str(), X_OK, AT_EACCESS) == 0;
}

Result<std::vector<DirectoryEntry>, FileError>
LocalFileManager::contentsOfDirectory(const Location &folder, const std::optional<Location> &anchor,
                                      std::size_t maxEntries) const
{
    using R = Result<std::vector<DirectoryEntry>, FileError>;
    Result<UniqueFd, FileError> opened = openFolder(folder, anchor);
    if (!opened)
        return R::failure(opened.error());
    const UniqueFd fd = std::move(opened).value();
    // Taken from the opened folder itself, so the entries below are compared with the mount that
    // is really being listed.
    const std::optional<platform::MountBoundary> boundary = platform::MountBoundary::of(fd.get());
    if (!boundary)
        return failure<std::vector<DirectoryEntry>>(errno);

    platform::RawDirectory raw;
    std::vector<char> scratch;
    if (const int error = raw.read(fd.get(), scratch, maxEntries))
        return failure<std::vector<DirectoryEntry>>(error);

    std::vector<DirectoryEntry> out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::optional<FileType> type = platform::fileTypeOfDirent(raw.type(i));
        // An entry whose type the listing already gives costs no further call. Folders are looked
        // at all the same, because only their status tells whether another mount covers them.
        if (!type || *type == FileType::directory) {
            platform::EntryStatus status;
            if (platform::EntryStatus::read(fd.get(), raw.name(i), status) != 0) {
                // An entry that cannot be looked at stays in the list: with the type the listing
                // gave, or as `other` when it gave none.
                type = type.value_or(FileType::other);
            } else {
                type = platform::fileTypeOfMode(status.mode);
                // A folder of another mount is not ours to offer.
                if (*type == FileType::directory && !boundary->holds(status))
                    continue;
            }
        }
        const bool isFolder = *type == FileType::directory;
        // Paths are built on the folder as the caller named it, not on where its links lead.
        out.push_back(DirectoryEntry{
            Location::fromStandardized(childPath(folder.path(), raw.name(i)), isFolder), *type});
    }
    return R::success(std::move(out));
}

Result<Done, FileError> LocalFileManager::walk(const Location &root, const WalkOptions &options,
                                               const WalkVisitor &visit,
                                               const WalkErrorHandler &onError,
                                               std::stop_token stop,
                                               const std::optional<Location> &anchor) const
{
    // Short of descriptors, walks take turns rather than fail.
    const platform::DescriptorBudget::WalkPlace place;
    // A root that cannot be opened is returned as the walk's own failure and does not reach
    // `onError`, so callers have to check both. The place taken above is held from before this
    // opening until the walk returns.
    Result<UniqueFd, FileError> opened = openFolder(root, anchor);
    if (!opened)
        return Result<Done, FileError>::failure(opened.error());
    return platform::walkInParallel(std::move(opened).value(), root.path(), options, visit, onError,
                                    std::move(stop), m_walkPool);
}

Result<std::string, FileError> LocalFileManager::readFile(const Location &file,
                                                          std::size_t maxBytes) const
{
    Result<platform::OpenedParent, FileError> parent = openParent(file, std::nullopt);
    if (!parent)
        return Result<std::string, FileError>::failure(parent.error());
    UniqueFd fd;
    if (const int error = platform::DescriptorBudget::retrying([&] {
            // O_NONBLOCK keeps the opening of a pipe without a writer from waiting forever, and
            // O_NOFOLLOW refuses a link as the last component with ELOOP.
            fd.reset(::openat(parent.value().folder, parent.value().name.c_str(),
                              O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
            return fd ? 0 : errno;
        }))
        return failure<std::string>(error);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        return failure<std::string>(errno);
    // Checked on the open descriptor, so the file examined is the one read, whatever happens to
    // its name meanwhile.
    if (!S_ISREG(st.st_mode))
        return failure<std::string>(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return failure<std::string>(EFBIG);

    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The buffer starts at the reported size and grows by 4096 whenever it is full, so the end is
    // found only by a read that returns 0. A file of 10 bytes fills 10, grows the buffer to 4106,
    // reads 0 and is cut back to 10. A reported size of 0 grows before the first read, and a file
    // that shrank simply ends early.
    for (;;) {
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
    // The last growth can pass the limit: with `maxBytes` 100, a file that grew from 90 to 150
    // bytes fits into the enlarged buffer and is refused only here.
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
    // The block counts are in units of f_frsize: 1000 blocks of 4096 bytes make 4096000 bytes.
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree includes. An
    // unknown mount point leaves that field empty without failing the call.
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
    Result<platform::OpenedParent, FileError> parent = openParent(item, anchor);
    if (!parent)
        return R::failure(parent.error());
    // On success this is the item's new location, which becomes the result.
    Result<Location, FileError> moved =
        platform::Trash::moveToTrash(item, parent.value(), homeDirectory());
    if (!moved)
        return R::failure(moved.error());
    forget(item);
    return R::success(std::move(moved).value());
}

Result<Done, FileError> LocalFileManager::removeItem(const Location &item,
                                                     const std::optional<Location> &anchor)
{
    Result<platform::OpenedParent, FileError> opened = openParent(item, anchor);
    if (!opened)
        return Result<Done, FileError>::failure(opened.error());
    const platform::OpenedParent &parent = opened.value();
    const int folder = parent.folder;

    // Anything but a folder goes with one unlink, which removes a link as itself and never a
    // folder or a mount point.
    if (::unlinkat(folder, parent.name.c_str(), 0) != 0) {
        // Saved at once, since the status read below may change errno and the original code may
        // still have to be returned.
        const int error = errno;
        // Linux answers EISDIR for a folder and EBUSY for an entry in use, such as a mount point.
        // Another code means that a closer look would not help.
        if (error != EISDIR && error != EBUSY)
            return failure<Done>(error);
        platform::EntryStatus status;
        if (const int lookError = platform::EntryStatus::read(folder, parent.name.c_str(), status))
            return failure<Done>(lookError);
        // Tested before the folder check, since a mount point is usually a folder too and would
        // otherwise be passed to removeTree().
        if (status.isMountRoot)
            return Result<Done, FileError>::failure(FileError::mountPoint());
        if (!S_ISDIR(status.mode))
            return failure<Done>(error);
        // A failure here returns before the steps below, so the Trash information stays for a
        // folder that may still be there in part.
        if (std::optional<FileError> treeError = platform::removeTree(folder, parent.name))
            return Result<Done, FileError>::failure(std::move(*treeError));
    }

    forget(item);
    forgetTrashInformation(item, folder, parent.name);
    return Result<Done, FileError>::success(Done{});
}

// A folder that still holds something is left untouched and the call fails, where removeItem()
// would take the contents along. A caller must therefore remove the contents first, the order in
// which forEachItem() hands items over.
Result<Done, FileError> LocalFileManager::removeEmptyFolder(const Location &item,
                                                            const std::optional<Location> &anchor)
{
    Result<platform::OpenedParent, FileError> opened = openParent(item, anchor);
    if (!opened)
        return Result<Done, FileError>::failure(opened.error());
    const platform::OpenedParent &parent = opened.value();
    // rmdir removes neither a mount point nor a link.
    if (::unlinkat(parent.folder, parent.name.c_str(), AT_REMOVEDIR) != 0)
        return failure<Done>(errno);
    forget(item);
    forgetTrashInformation(item, parent.folder, parent.name);
    return Result<Done, FileError>::success(Done{});
}

void LocalFileManager::forgetTrashInformation(const Location &item, int folder,
                                              const std::string &name) const
{
    // An item that leaves the Trash takes its information along. Most removals are not from
    // a folder named "files"; they need not work out where the Trash is.
    const std::string_view holder = parentPath(item.path());
    // Only an item directly in the Trash's "files" folder has information of its own: for a Trash
    // at /T, /T/files/a.txt passes and /T/files/d/a.txt does not. A "files" folder elsewhere
    // passes here and is ruled out by the full comparison below.
    if (!holder.ends_with("/files"))
        return;
    const std::optional<Location> trash = trashDirectory();
    if (trash && holder == trash->path()) {
        // `folder` is the open "files" folder, so its sibling is reached without resolving the
        // path again. For a.txt the entry removed is info/a.txt.trashinfo.
        UniqueFd info(::openat(folder, "../info", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The result is ignored: the item is already gone, and a missing information file must not
        // turn its removal into a failure.
        if (info)
            ::unlinkat(info.get(), (name + ".trashinfo").c_str(), 0);
    }
}

} // namespace brimvale
