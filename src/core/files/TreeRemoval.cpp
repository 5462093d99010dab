/*
 * Deletes a folder and what it holds, working from an open descriptor of the parent folder. The
 * walk is depth first on an explicit stack: a folder's entries are removed or entered one by one,
 * and the emptied folder is then removed through the frame above it. A failed entry is noted and
 * the walk goes on, so an error can come back after much of the tree is gone. Other mounts are
 * reported, not entered.
 */
#include "core/files/TreeRemoval.h"

#include "core/walk/DirectoryStack.h"
#include "core/walk/MountBoundary.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace brimvale::platform {

namespace {

// Keeps the earliest failure because later ones are often its consequences: a file refused with
// EACCES makes the removal of its folder fail with ENOTEMPTY.
class FirstError
{
public:
    void note(int error)
    {
        if (!m_error)
            m_error = FileError::fromErrno(error);
    }
    void note(FileError error)
    {
        if (!m_error)
            m_error = std::move(error);
    }
    std::optional<FileError> value() { return std::move(m_error); }

private:
    std::optional<FileError> m_error;
};

// Unlinks `name` in `folder`, unless it has gone already.
void unlinkNoted(int folder, const char *name, int flags, FirstError &errors)
{
    if (::unlinkat(folder, name, flags) != 0 && errno != ENOENT)
        errors.note(errno);
}

} // namespace

std::optional<FileError> removeTree(int parent, const std::string &name)
{
    // An empty folder goes at once; rmdir never removes a mount point.
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
        return std::nullopt;

    // Taken from the parent, so a mount on the top folder itself is refused with EXDEV too.
    const std::optional<MountBoundary> boundary = MountBoundary::of(parent);
    if (!boundary)
        return FileError::fromErrno(errno);

    UniqueFd top(boundary->openFolder(parent, name.c_str()));
    if (!top) {
        // No longer a folder: whatever is there now goes as itself.
        if (errno == ENOTDIR || errno == ELOOP) {
            if (::unlinkat(parent, name.c_str(), 0) == 0)
                return std::nullopt;
            return FileError::fromErrno(errno);
        }
        if (errno == EXDEV)
            return FileError::mountPoint();
        return FileError::fromErrno(errno);
    }
    // Read through the open descriptor, so the identity is that of the folder being listed even if
    // the name now leads elsewhere.
    EntryStatus status;
    if (const int error = EntryStatus::read(top.get(), "", status))
        return FileError::fromErrno(error);

    FirstError errors;
    DirectoryStack stack;
    if (const int error = stack.push(std::move(top), status.device, status.inode, 0)) {
        // Unreadable, but it may be empty.
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
            return std::nullopt;
        return FileError::fromErrno(error);
    }

    while (!stack.empty()) {
        // Taken before the pop or push below, which change the depth.
        const std::size_t level = stack.depth() - 1;
        DirectoryStack::Frame &frame = stack.top();
        if (frame.next == frame.entries.size()) {
            if (const int error = stack.pop()) {
                errors.note(error);
                break;
            }
            if (level == 0) {
                unlinkNoted(parent, name.c_str(), AT_REMOVEDIR, errors);
                break;
            }
            DirectoryStack::Frame &above = stack.top();
            // The index moved on when the child was entered: entry 2 left next at 3, so 3 - 1
            // names the folder just emptied.
            unlinkNoted(above.fd.get(), above.entries.name(above.next - 1), AT_REMOVEDIR, errors);
            continue;
        }

        // Advanced before any attempt, so a failing entry is not tried again and the loop ends.
        const std::size_t index = frame.next++;
        const char *entry = frame.entries.name(index);
        const int folder = frame.fd.get();
        // Includes DT_UNKNOWN: the unlink is tried first, and EISDIR leads on to opening the entry
        // as a folder.
        if (frame.entries.type(index) != DT_DIR) {
            if (::unlinkat(folder, entry, 0) == 0 || errno == ENOENT)
                continue;
            const int error = errno;
            // A file with another mounted on it.
            EntryStatus entryStatus;
            if (error == EBUSY && EntryStatus::read(folder, entry, entryStatus) == 0
                && !boundary->holds(entryStatus)) {
                errors.note(FileError::mountPoint(stack.pathBelowRoot(entry)));
                continue;
            }
            // The file system did not say it was a folder.
            if (error != EISDIR) {
                errors.note(error);
                continue;
            }
        }

        UniqueFd child(boundary->openFolder(folder, entry));
        if (!child) {
            // Saved because the rmdir below overwrites errno; the reason the folder could not be
            // opened tells more than ENOTEMPTY.
            const int error = errno;
            if (error == EXDEV)
                errors.note(FileError::mountPoint(stack.pathBelowRoot(entry)));
            else if (error == ENOTDIR || error == ELOOP)
                unlinkNoted(folder, entry, 0, errors);
            else if (error != ENOENT && ::unlinkat(folder, entry, AT_REMOVEDIR) != 0)
                errors.note(error);
            continue;
        }
        EntryStatus childStatus;
        if (const int error = EntryStatus::read(child.get(), "", childStatus)) {
            errors.note(error);
            continue;
        }
        if (const int error =
                stack.push(std::move(child), childStatus.device, childStatus.inode, 0)) {
            if (::unlinkat(stack.at(level).fd.get(), entry, AT_REMOVEDIR) != 0)
                errors.note(error);
        }
    }
    return errors.value();
}

} // namespace brimvale::platform
