#include "core/platform/FileManager.h"

#include <cstring>

namespace brimvale {

FileError FileError::fromErrno(int code)
{
    // strerror would follow the locale; the interface looks for English words.
    const char *text = ::strerrordesc_np(code);
    return FileError{code,
                     text != nullptr ? std::string(text) : "Unknown error " + std::to_string(code)};
}

bool FileManager::isDirectory(const Location &item, const std::optional<Location> &anchor) const
{
    const Result<FileAttributes, FileError> found = attributes(item, anchor);
    return found.ok() && found.value().type == FileType::directory;
}

Location WalkEntry::location() const
{
    return Location::fromStandardized(path, type == FileType::directory);
}

std::string_view WalkEntry::name() const
{
    const std::string_view whole(path);
    return whole.substr(whole.rfind('/') + 1);
}

} // namespace brimvale
