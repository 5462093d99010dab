#include "core/model/LinkTally.h"

#include <algorithm>

namespace brimvale {

std::int64_t LinkTally::add(const WalkEntry &entry)
{
    if (entry.type != FileType::regular || entry.allocatedSize <= 0)
        return 0;
    if (entry.linkCount <= 1)
        return entry.allocatedSize;
    return addLinked(entry.identity, entry.linkCount, entry.allocatedSize);
}

std::int64_t LinkTally::add(const FileAttributes &item)
{
    if (item.type != FileType::regular || item.allocatedSize <= 0)
        return 0;
    if (item.linkCount <= 1)
        return item.allocatedSize;
    return addLinked(item.identity, item.linkCount, item.allocatedSize);
}

std::int64_t LinkTally::addLinked(FileIdentity identity, std::uint32_t linkCount,
                                  std::int64_t bytes)
{
    Linked &file = m_linked[identity];
    file.bytes = std::max(file.bytes, bytes);
    // The link that completes the file counts it; links beyond (the count changed while
    // looking) add nothing more.
    if (++file.seen != linkCount)
        return 0;
    return file.bytes;
}

} // namespace brimvale
