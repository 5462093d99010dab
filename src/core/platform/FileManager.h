#pragma once

#include "core/text/Location.h"
#include "core/text/Result.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

enum class FileType { regular, directory, symbolicLink, other };

// Which file an entry is: the same for every hard link to it.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

// For sets and maps keyed by identity.
struct FileIdentityHash
{
    std::size_t operator()(const FileIdentity &id) const noexcept
    {
        return std::hash<std::uint64_t>()(id.inode * 0x9e3779b97f4a7c15ULL ^ id.device);
    }
};

// An operating-system error: its number and its English description, untranslated
// whatever the locale ("Permission denied").
struct FileError
{
    int code = 0;
    std::string description;
    // The entry below the item that the error is about, relative to the item; empty when it
    // is about the item itself.
    std::string relativePath = {};

    static FileError fromErrno(int code);
    // A mount point (EXDEV), which removals leave in place: "is a mount point".
    static FileError mountPoint(std::string relativePath = {});
    // A path that passes a mount point on its way from the folder it is resolved from
    // (EXDEV): it lies on another mount, where removals never reach. "lies beyond a mount
    // point".
    static FileError beyondMountPoint();
    // An item that is no longer the one a walk listed at its path, renamed there since
    // (ESTALE): "was replaced since it was listed".
    static FileError replaced();
    // An item inside a trash's "files" folder, which is not trashed again (EINVAL): "is
    // already in the Trash".
    static FileError alreadyInTrash();
    // A volume's trash folder that is a link, no folder or someone else's (EPERM): "the
    // volume's trash is not safe to use".
    static FileError unsafeTrash();

    bool operator==(const FileError &) const = default;
};

// What one lstat-style look at an item gives; a symbolic link is an item of its own.
struct FileAttributes
{
    FileType type = FileType::other;
    // st_blocks * 512.
    std::int64_t allocatedSize = 0;
    std::int64_t logicalSize = 0;
    std::chrono::system_clock::time_point modificationTime;
    // The top folder of a mount (of another file system, or a bind mount), as far as the
    // kernel tells.
    bool isMountPoint = false;
    // Hard links to the item; a file with more goes from the disk only with the last.
    std::uint32_t linkCount = 1;
    FileIdentity identity;
};

// One entry of a shallow listing: the folder's location with the entry's name appended,
// marked as a folder exactly when the entry is a folder (a link to a folder is not one).
// A listing leaves out the folders that are mount points.
struct DirectoryEntry
{
    Location url;
    FileType type = FileType::other;
};

struct VolumeCapacity
{
    std::int64_t totalBytes = 0;
    // Space available to the user (f_bavail).
    std::int64_t availableBytes = 0;
    // Space free on the volume, including what is reserved (f_bfree).
    std::int64_t freeBytes = 0;
    // The folder the volume is mounted on, when it can be told.
    std::optional<Location> mountPoint;
};

// One entry met by a deep walk.
struct WalkEntry
{
    // The entry's standardized path.
    const std::string &path;
    // The root's direct entries are at level 1.
    int level = 0;
    FileType type = FileType::other;
    // 0 when the entry was not looked at (see WalkOptions::lookAt).
    std::int64_t allocatedSize = 0;
    // A folder the Mac shows as one file (an application bundle and the like).
    bool isPackage = false;
    // The entry's own attributes were read; otherwise its type is the listing's.
    bool lookedAt = true;
    // For a folder, what WalkOptions::enter answered for it; 0 without that option.
    unsigned admission = 0;
    // Hard links to the entry and which file it is; 1 and nothing when not looked at.
    std::uint32_t linkCount = 1;
    FileIdentity identity = {};

    Location location() const;
    std::string_view name() const;
};

enum class WalkAction { proceed, skipDescendants, stop };

struct WalkOptions
{
    // Leave out entries whose names start with "." (and what is below them).
    bool skipHidden = false;
    // Report packages but do not enter them.
    bool skipPackageDescendants = false;
    // When set, only the entries whose names it accepts are looked at one by one (their
    // attributes read); the others carry the type the folder listing gives and no size, so a
    // search by name costs no look per entry. Entries the listing does not type are looked at
    // all the same. May be called from any thread of the walk, before the visitor sees the
    // entry.
    std::function<bool(std::string_view name)> lookAt;
    // Called for every mount point met below the root, which is never visited nor entered:
    // a walk stays on the mount of its root. Its answer may stop the walk.
    std::function<WalkAction(const WalkEntry &mountPoint)> onMountPoint;
    // When set, decides for every folder, before the visitor sees it, whether the walk may
    // enter it: 0 keeps it out (it is reported, and never entered whatever the visitor
    // answers); any other value lets it in and reaches the visitor as the folder's
    // admission. With the bit lookAtEverything in it, every entry of the folder is looked
    // at, whatever lookAt answers. May be called from any thread of the walk, and for
    // folders the visitor never sees (below one it skips), so it must depend on the entry
    // alone: a walk that lists ahead reads no folder it keeps out.
    std::function<unsigned(const WalkEntry &folder)> enter;
    static constexpr unsigned lookAtEverything = 1u << 31;
};

using WalkVisitor = std::function<WalkAction(const WalkEntry &entry)>;
// Called for every entry below the root that cannot be read or entered; the walk goes on.
// A root that cannot be opened fails the walk instead.
using WalkErrorHandler = std::function<void(const Location &entry, const FileError &error)>;

// The file-system services the core works with. Implementations are safe to call from
// several threads at once. No operation follows a symbolic link at the end of a path, and
// none below an `anchor`: when an anchor is given (a folder that is the path or holds it,
// compared exactly), the anchor is resolved as usual and every component of the path below
// it is opened without following links; a link there refuses the operation with ELOOP, and
// a path that is not the anchor or below it is refused with EINVAL.
class FileManager
{
public:
    virtual ~FileManager() = default;

    // The user's home folder.
    virtual Location homeDirectory() const = 0;
    // The user's Trash folder: the trash's "files" folder. It may not exist yet.
    virtual std::optional<Location> trashDirectory() const = 0;

    virtual Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const = 0;
    // A link exists as itself, dangling or not.
    bool exists(const Location &item, const std::optional<Location> &anchor = std::nullopt) const
    {
        return attributes(item, anchor).ok();
    }
    // A link to a folder is not a folder.
    bool isDirectory(const Location &item,
                     const std::optional<Location> &anchor = std::nullopt) const;

    // A regular file (links followed) that the user may execute.
    virtual bool isExecutableFile(const Location &item) const = 0;

    // The entries directly inside a folder, in the order the file system gives them,
    // hidden entries included; the first `maxEntries` of them. A folder that is a link is not
    // listed (ENOTDIR, or ELOOP below an anchor), unless it is the anchor itself.
    virtual Result<std::vector<DirectoryEntry>, FileError>
    contentsOfDirectory(const Location &folder,
                        const std::optional<Location> &anchor = std::nullopt,
                        std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const = 0;

    // How many threads one walk may list folders on, the walking thread included.
    virtual std::size_t walkWorkers() const { return 1; }

    // Walks the tree below `root` depth first, never following links and never leaving the
    // mount of the root (mount points are left out, see WalkOptions::onMountPoint), and calls
    // `visit` for every entry (not for the root), each folder's entries in file-system order.
    // Unreadable
    // entries go to `onError` and the walk goes on. Fails only when the root itself cannot
    // be opened or read as a folder. Stops early when `stop` is requested. Copes with trees
    // of any depth: neither the call stack nor the open descriptors grow with it.
    virtual Result<Done, FileError>
    walk(const Location &root, const WalkOptions &options, const WalkVisitor &visit,
         const WalkErrorHandler &onError, std::stop_token stop = {},
         const std::optional<Location> &anchor = std::nullopt) const = 0;

    // A small file read whole: opened without blocking, refused unless it is a regular file,
    // and refused (EFBIG) when it holds more than `maxBytes`.
    virtual Result<std::string, FileError> readFile(const Location &file,
                                                    std::size_t maxBytes) const = 0;

    virtual Result<VolumeCapacity, FileError> volumeCapacity(const Location &item) const = 0;

    // Moves an item to the Trash; the new location when the trash reports one. If no trash
    // can take it, the item stays where it was and the call fails. A link is trashed as
    // itself. Refused: a mount point, a folder that holds one, and an item that is in a
    // trash already.
    virtual Result<std::optional<Location>, FileError>
    trashItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) = 0;

    // A file manager for one run of calls from one thread on paths near each other, such as
    // the removal of many listed items or a breadth-first search: it keeps the folders it
    // opened below an anchor and opens the next path relative to them, so that a run costs
    // what its paths differ by rather than their depth. A folder moved elsewhere during the
    // run is followed there, as a walk follows it, so a session serves one run and no more.
    // Nothing when this file manager keeps no such folders: it serves the run itself.
    virtual std::unique_ptr<FileManager> session() const { return nullptr; }

    // Removes an item at once, a folder with everything below it; links are removed as
    // themselves and never followed, and the removal never leaves the item's mount: a mount
    // point is refused, and one met below is left in place with the folders that hold it.
    // What can be removed is removed; the first error met is reported. Removing an item
    // directly inside the Trash folder also removes its trash information.
    virtual Result<Done, FileError>
    removeItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) = 0;

    // Removes a folder only when it is empty, in one step, as removeItem would remove it then:
    // fails with ENOTEMPTY when it is not empty, and never removes a mount point or a link
    // (EBUSY, ENOTDIR). A cheap first try for the many folders of a long removal whose
    // contents went before them. ENOTSUP where the file manager offers no such step.
    virtual Result<Done, FileError>
    removeEmptyFolder(const Location &, const std::optional<Location> & = std::nullopt)
    {
        return Result<Done, FileError>::failure(FileError::fromErrno(ENOTSUP));
    }
};

} // namespace brimvale
