#pragma once

#include "core/platform/FileManager.h"

#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace brimvale::platform {

inline FileType fileTypeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::regular;
    if (S_ISDIR(mode))
        return FileType::directory;
    if (S_ISLNK(mode))
        return FileType::symbolicLink;
    return FileType::other;
}

// The type a folder listing gives an entry; none when the file system does not say.
inline std::optional<FileType> fileTypeOfDirent(unsigned char type)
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

} // namespace brimvale::platform
