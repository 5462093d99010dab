#pragma once

#include "core/platform/FileManager.h"

#include <cstdint>
#include <unordered_map>

namespace brimvale {

// What removing a set of entries frees when some are hard links: a file goes from the disk
// only with its last link, so within one measure a file of several links counts once, and
// only when every one of its links was met. Files of one link, the common case, pass
// straight through and are not kept.
class LinkTally
{
public:
    // The bytes that `entry` adds: a regular file's allocated size when it has one link, 0
    // for anything else. A file of several links adds its size with the last of its links
    // met, and 0 with the others.
    std::int64_t add(const WalkEntry &entry);
    // The same for an item looked at on its own.
    std::int64_t add(const FileAttributes &item);

private:
    std::int64_t addLinked(FileIdentity identity, std::uint32_t linkCount, std::int64_t bytes);

    struct Linked
    {
        std::int64_t bytes = 0;
        std::uint32_t seen = 0;
    };
    std::unordered_map<FileIdentity, Linked, FileIdentityHash> m_linked;
};

} // namespace brimvale
