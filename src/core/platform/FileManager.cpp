/*
 * Builds the errors that file operations report, with fixed English texts, and answers small
 * questions about entries. The two EXDEV errors share a number and differ in their description.
 */
#include "core/platform/FileManager.h"

#include <cerrno>
#include <cstring>

namespace brimvale {

FileError FileError::fromErrno(int code)
{
    // strerror would follow the locale; the interface looks for English words.
    const char *text = ::strerrordesc_np(code);
    // The lookup gives null for an unknown number, and a std::string must not be built from null.
    return FileError{code,
                     text != nullptr ? std::string(text) : "Unknown error " + std::to_string(code)};
}

FileError FileError::mountPoint(std::string relativePath)
{
    return FileError{EXDEV, "is a mount point", std::move(relativePath)};
}

FileError FileError::beyondMountPoint()
{
    return FileError{EXDEV, "lies beyond a mount point"};
}

FileError FileError::replaced()
{
    return FileError{ESTALE, "was replaced since it was listed"};
}

FileError FileError::alreadyInTrash()
{
    return FileError{EINVAL, "is already in the Trash"};
}

FileError FileError::unsafeTrash()
{
    return FileError{EPERM, "the volume's trash is not safe to use"};
}

bool FileManager::isDirectory(const Location &item, const std::optional<Location> &anchor) const
{
    const Result<FileAttributes, FileError> found = attributes(item, anchor);
    // A failed look also gives false, so false alone does not prove that no folder is there.
    return found.ok() && found.value().type == FileType::directory;
}

Location WalkEntry::location() const
{
    return Location::fromStandardized(path, type == FileType::directory);
}

std::string_view WalkEntry::name() const
{
    const std::string_view whole(path);
    // For "/a/b.txt" the last slash is at 2 and the name starts at 3; without a slash, npos + 1
    // wraps to 0 and the whole path is the name. The view must not outlive the string behind the
    // path.
    return whole.substr(whole.rfind('/') + 1);
}

} // namespace brimvale
