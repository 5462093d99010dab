#include "core/files/Trash.h"

#include "core/platform/EntryStatus.h"
#include "core/platform/PathResolver.h"
#include "core/text/PercentEncoding.h"
#include "core/walk/MountBoundary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brimvale::platform::Trash {

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";
constexpr int maxAttempts = 10000;

template<class T>
Result<T, FileError> failure(int code)
{
    return Result<T, FileError>::failure(FileError::fromErrno(code));
}

// The named folder inside `parent`, created (0700) when missing; never a link.
int openSubfolder(int parent, const char *name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A folder of the user's that nobody else may read, enter or write into: what a trash on a
// volume that others use must be, or what is trashed there becomes theirs to read.
bool isPrivateFolder(int fd, uid_t uid)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
        && (st.st_mode & 077) == 0;
}

Result<Folder, FileError> openFolderPair(const Location &location, int trashFd)
{
    UniqueFd files(openSubfolder(trashFd, "files"));
    if (!files)
        return failure<Folder>(errno);
    UniqueFd info(openSubfolder(trashFd, "info"));
    if (!info)
        return failure<Folder>(errno);
    return Result<Folder, FileError>::success(Folder{location, std::move(files), std::move(info)});
}

// The pair of a trash on a shared volume: only when the trash and both folders are private.
Result<Folder, FileError> openPrivateFolderPair(const Location &location, int trashFd, uid_t uid)
{
    if (!isPrivateFolder(trashFd, uid))
        return Result<Folder, FileError>::failure(FileError::unsafeTrash());
    Result<Folder, FileError> folder = openFolderPair(location, trashFd);
    if (folder
        && (!isPrivateFolder(folder.value().files.get(), uid)
            || !isPrivateFolder(folder.value().info.get(), uid)))
        return Result<Folder, FileError>::failure(FileError::unsafeTrash());
    return folder;
}

// The device of a path, or of its nearest existing ancestor.
std::optional<dev_t> deviceOfNearest(Location path)
{
    for (;;) {
        struct stat st
        {
        };
        if (::stat(path.path().c_str(), &st) == 0)
            return st.st_dev;
        if (path.isRoot())
            return std::nullopt;
        path = path.deletingLastPathComponent();
    }
}

// The top folder of the file system that holds `item` (on `device`): the highest of its
// ancestors on the same device, climbing the path as written.
Location topdirOf(const Location &item, dev_t device)
{
    Location top = item.deletingLastPathComponent();
    while (!top.isRoot()) {
        const Location up = top.deletingLastPathComponent();
        struct stat st
        {
        };
        if (::stat(up.path().c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// At most `limit` bytes of `text`, not cutting a UTF-8 sequence; cut at the byte boundary
// when that would leave nothing usable as a name (a tail of stray continuation bytes).
std::string_view cutToFit(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && isContinuationByte(text[end]))
        --end;
    const std::string_view cut = text.substr(0, end);
    if (cut.empty() || cut == "." || cut == "..")
        return text.substr(0, limit);
    return cut;
}

bool isDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<Location> homeTrash(const Location &home)
{
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return Location::fromPath(xdg, true).appending("Trash", true);
    if (home.isRoot())
        return std::nullopt;
    return home.appending(".local/share/Trash", true);
}

Result<Folder, FileError> openHomeTrash(const Location &home)
{
    const std::optional<Location> trash = homeTrash(home);
    if (!trash)
        return failure<Folder>(ENOENT);
    // Created on demand, with every missing folder on the way.
    std::string prefix;
    for (const std::string &component : trash->components()) {
        prefix += '/';
        prefix += component;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return failure<Folder>(errno);
    }
    UniqueFd trashFd(::open(trash->path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!trashFd)
        return failure<Folder>(errno);
    return openFolderPair(*trash, trashFd.get());
}

Result<Folder, FileError> openTopdirTrash(const Location &topdir)
{
    UniqueFd top(::open(topdir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top)
        return failure<Folder>(errno);
    const uid_t uid = ::getuid();
    const std::string uidText = std::to_string(uid);

    // An administrator-made $topdir/.Trash is used only when it is a real, sticky folder.
    struct stat shared
    {
    };
    if (::fstatat(top.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX) != 0) {
        UniqueFd dot(::openat(top.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        UniqueFd mine(dot ? openSubfolder(dot.get(), uidText.c_str()) : -1);
        // One that others may use is passed over for our own .Trash-$uid.
        if (mine) {
            Result<Folder, FileError> folder =
                openPrivateFolderPair(topdir.appending(".Trash/" + uidText, true), mine.get(), uid);
            if (folder)
                return folder;
        }
    }

    const std::string own = ".Trash-" + uidText;
    UniqueFd mine(openSubfolder(top.get(), own.c_str()));
    // A link or a file in its place must not decide where our files go.
    if (!mine && errno == ENOTDIR)
        return Result<Folder, FileError>::failure(FileError::unsafeTrash());
    if (!mine)
        return failure<Folder>(errno);
    // Someone else's folder of that name, or one that others may read or write, must not
    // collect our files; the item then stays where it is.
    return openPrivateFolderPair(topdir.appending(own, true), mine.get(), uid);
}

std::string candidateName(std::string_view name, int attempt)
{
    std::string_view stem = name;
    std::string_view extension;
    if (attempt > 1) {
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos && dot > 0) {
            stem = name.substr(0, dot);
            extension = name.substr(dot);
        }
    }
    const std::string counter = attempt > 1 ? "." + std::to_string(attempt) : std::string();
    // NAME.trashinfo must be a valid name too.
    const std::size_t room = NAME_MAX - infoSuffix.size();
    // An extension too long to keep is part of the name like the rest.
    if (extension.size() + counter.size() > room / 2) {
        stem = name;
        extension = {};
    }
    std::string out(cutToFit(stem, room - counter.size() - extension.size()));
    out += counter;
    out += extension;
    return out;
}

bool isTrashFolder(std::string_view folder, std::string_view homeTrashPath)
{
    if (!homeTrashPath.empty() && folder == homeTrashPath)
        return true;
    const std::string_view name = folder.substr(folder.rfind('/') + 1);
    if (name.starts_with(".Trash-") && isDigits(name.substr(7)))
        return true;
    const std::string_view above = parentPath(folder);
    return isDigits(name) && above.substr(above.rfind('/') + 1) == ".Trash";
}

bool isInsideTrash(std::string_view item, std::string_view homeTrashPath)
{
    for (std::string_view path = item; path != "/"; path = parentPath(path)) {
        if (path.substr(path.rfind('/') + 1) == "files"
            && isTrashFolder(parentPath(path), homeTrashPath))
            return true;
    }
    return false;
}

std::string infoText(std::string_view path, std::time_t deletion)
{
    std::tm local{};
    ::localtime_r(&deletion, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string out = "[Trash Info]\nPath=";
    out += percentEncoded(path);
    out += "\nDeletionDate=";
    out += date;
    out += '\n';
    return out;
}

Result<Location, FileError> moveToTrash(const Location &item, const OpenedParent &parent,
                                        const Location &home)
{
    // Once in a trash, an item leaves it only for good: moved again, it would lose its
    // information and no trash could restore it.
    const std::optional<Location> homeTrashLocation = homeTrash(home);
    if (isInsideTrash(item.path(), homeTrashLocation ? homeTrashLocation->path() : ""))
        return Result<Location, FileError>::failure(FileError::alreadyInTrash());

    struct stat st
    {
    };
    if (::fstatat(parent.folder, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure<Location>(errno);
    // A mount point cannot be moved anywhere, and one inside a folder would move into the
    // trash with it.
    EntryStatus status;
    const std::optional<MountBoundary> boundary = MountBoundary::of(parent.folder);
    if (!boundary)
        return failure<Location>(errno);
    if (const int error = EntryStatus::read(parent.folder, parent.name.c_str(), status))
        return failure<Location>(error);
    if (!boundary->holds(status))
        return Result<Location, FileError>::failure(FileError::mountPoint());
    if (S_ISDIR(st.st_mode)) {
        if (std::optional<std::string> below =
                firstMountPointBelow(parent.folder, parent.name.c_str()))
            return Result<Location, FileError>::failure(FileError::mountPoint(std::move(*below)));
    }

    Result<Folder, FileError> trash = failure<Folder>(ENOENT);
    std::string originalPath;
    if (homeTrashLocation && deviceOfNearest(*homeTrashLocation) == st.st_dev) {
        trash = openHomeTrash(home);
        originalPath = item.path();
    } else {
        const Location topdir = topdirOf(item, st.st_dev);
        trash = openTopdirTrash(topdir);
        // Relative to the top folder, so the medium can be mounted elsewhere.
        originalPath =
            topdir.isRoot() ? item.path().substr(1) : item.path().substr(topdir.path().size() + 1);
    }
    if (!trash)
        return Result<Location, FileError>::failure(trash.error());
    const Folder &folder = trash.value();

    struct stat filesSt
    {
    };
    if (::fstat(folder.files.get(), &filesSt) != 0)
        return failure<Location>(errno);
    if (filesSt.st_dev != st.st_dev)
        return failure<Location>(EXDEV);

    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const std::string name = candidateName(parent.name, attempt);
        const std::string infoName = name + std::string(infoSuffix);
        UniqueFd info(::openat(folder.info.get(), infoName.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info) {
            if (errno == EEXIST)
                continue;
            return failure<Location>(errno);
        }
        int writeError = 0;
        if (!writeAll(info.get(), infoText(originalPath, std::time(nullptr))))
            writeError = errno;
        if (::close(info.release()) != 0 && writeError == 0)
            writeError = errno;
        if (writeError != 0) {
            ::unlinkat(folder.info.get(), infoName.c_str(), 0);
            return failure<Location>(writeError);
        }
        if (::renameat2(parent.folder, parent.name.c_str(), folder.files.get(), name.c_str(),
                        RENAME_NOREPLACE)
            == 0)
            return Result<Location, FileError>::success(
                folder.location.appending("files", true).appending(name, S_ISDIR(st.st_mode)));
        const int renameError = errno;
        ::unlinkat(folder.info.get(), infoName.c_str(), 0);
        // A file of that name without its information: take the next name.
        if (renameError != EEXIST)
            return failure<Location>(renameError);
    }
    return failure<Location>(EEXIST);
}

} // namespace brimvale::platform::Trash
