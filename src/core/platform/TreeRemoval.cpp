/*
 * Deletes a folder tree depth first without recursion: a stack of open folders holds the path from
 * the top folder to the one being emptied. Each round of the loop either takes the next entry of
 * the topmost folder, unlinking it or pushing it as a folder, or pops a folder whose entries are
 * used up and removes it by name from the one above. Errors are noted on the way, so one stubborn
 * entry does not keep its siblings from being removed.
 */
#include "core/platform/TreeRemoval.h"

#include "core/platform/DirectoryStack.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace brimvale::platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class FirstError
{
public:
    void note(int error)
    {
        // An entry left behind makes the folders above it fail with ENOTEMPTY, so the first error
        // is the one that tells the cause.
        if (m_error == 0)
            m_error = error;
    }
    int value() const { return m_error; }

private:
    int m_error = 0;
};

// Unlinks `name` in `folder`, unless it has gone already.
void unlinkNoted(int folder, const char *name, int flags, FirstError &errors)
{
    if (::unlinkat(folder, name, flags) != 0 && errno != ENOENT)
        errors.note(errno);
}

} // namespace

int removeTree(int parent, const std::string &name)
{
    struct stat parentSt
    {
    };
    if (::fstat(parent, &parentSt) != 0)
        return errno;
    const dev_t device = parentSt.st_dev;

    UniqueFd top(::openat(parent, name.c_str(), folderFlags));
    if (!top) {
        // No longer a folder: whatever is there now goes as itself.
        if (errno == ENOTDIR || errno == ELOOP)
            return ::unlinkat(parent, name.c_str(), 0) == 0 ? 0 : errno;
        return errno;
    }
    struct stat st
    {
    };
    if (::fstat(top.get(), &st) != 0)
        return errno;
    if (st.st_dev != device)
        return EXDEV;

    FirstError errors;
    DirectoryStack stack;
    if (const int error = stack.push(std::move(top), st.st_dev, st.st_ino, 0)) {
        // Unreadable, but it may be empty.
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
            return 0;
        return error;
    }

    while (!stack.empty()) {
        const std::size_t level = stack.depth() - 1;
        DirectoryStack::Frame &frame = stack.top();
        if (frame.next == frame.entries.size()) {
            if (const int error = stack.pop()) {
                errors.note(error);
                break;
            }
            // Level 0 is the top folder, whose name lives in `parent` and not in a frame.
            if (level == 0) {
                unlinkNoted(parent, name.c_str(), AT_REMOVEDIR, errors);
                break;
            }
            DirectoryStack::Frame &above = stack.top();
            // `next` moved past the child before it was pushed: for a child at index 3 it is 4 by
            // now, and 4 - 1 finds the name again.
            unlinkNoted(above.fd.get(), above.entries.name(above.next - 1), AT_REMOVEDIR, errors);
            continue;
        }

        const std::size_t index = frame.next++;
        const char *entry = frame.entries.name(index);
        const int folder = frame.fd.get();
        if (frame.entries.type(index) != DT_DIR) {
            if (::unlinkat(folder, entry, 0) == 0 || errno == ENOENT)
                continue;
            // The file system did not say it was a folder.
            if (errno != EISDIR) {
                errors.note(errno);
                continue;
            }
        }

        UniqueFd child(::openat(folder, entry, folderFlags));
        if (!child) {
            // Saved before unlinkat can overwrite errno; when an unreadable folder cannot be
            // removed as an empty one either, the open's error is reported.
            const int error = errno;
            if (error == ENOTDIR || error == ELOOP)
                unlinkNoted(folder, entry, 0, errors);
            else if (error != ENOENT && ::unlinkat(folder, entry, AT_REMOVEDIR) != 0)
                errors.note(error);
            continue;
        }
        struct stat childSt
        {
        };
        if (::fstat(child.get(), &childSt) != 0) {
            errors.note(errno);
            continue;
        }
        // A mounted folder keeps its content, and so the folders that hold it stay too.
        if (childSt.st_dev != device) {
            errors.note(EXDEV);
            continue;
        }
        if (const int error = stack.push(std::move(child), childSt.st_dev, childSt.st_ino, 0)) {
            if (::unlinkat(stack.at(level).fd.get(), entry, AT_REMOVEDIR) != 0)
                errors.note(error);
        }
    }
    return errors.value();
}

} // namespace brimvale::platform
