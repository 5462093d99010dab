/*
 * Adds up what removal frees, counting a file of several links once, when its last link is met.
 * Single entries and already measured items both end in addLinked, which keeps the pending files
 * by identity. Ask for unmet() after the last add, since later links can still complete a file.
 */
#include "core/model/LinkTally.h"

#include <algorithm>

namespace brimvale {

std::int64_t LinkTally::addFile(FileType type, std::int64_t allocatedSize, std::uint32_t linkCount,
                                const FileIdentity &identity, bool asItem)
{
    // A link or other special entry named as the item itself counts its own size; met during a
    // walk it counts 0.
    if (asItem && type != FileType::regular && type != FileType::directory)
        return std::max<std::int64_t>(allocatedSize, 0);
    if (type != FileType::regular || allocatedSize <= 0)
        return 0;
    if (linkCount <= 1)
        return allocatedSize;
    return addLinked(identity, linkCount, allocatedSize, 1);
}

std::int64_t LinkTally::add(const WalkEntry &entry)
{
    return addFile(entry.type, entry.allocatedSize, entry.linkCount, entry.identity, false);
}

std::int64_t LinkTally::addItem(const WalkEntry &entry)
{
    return addFile(entry.type, entry.allocatedSize, entry.linkCount, entry.identity, true);
}

std::int64_t LinkTally::addItem(const FileAttributes &item)
{
    return addFile(item.type, item.allocatedSize, item.linkCount, item.identity, true);
}

std::int64_t LinkTally::add(std::int64_t bytes, const std::vector<LinkedFile> &linked)
{
    std::int64_t total = bytes;
    // Two items of 100 and 50 bytes sharing a two-link file of 10 return 100, then 60.
    for (const LinkedFile &file : linked)
        total += addLinked(file.identity, file.linkCount, file.bytes, file.linksInside);
    return total;
}

std::int64_t LinkTally::addLinked(FileIdentity identity, std::uint32_t linkCount,
                                  std::int64_t bytes, std::uint32_t links)
{
    Linked &file = m_linked[identity];
    file.bytes = std::max(file.bytes, bytes);
    file.linkCount = std::max(file.linkCount, linkCount);
    file.seen += links;
    // The link that completes the file counts it, and the file is let go: a link met after
    // that (the count changed while looking) starts afresh and cannot complete it again.
    if (file.seen < linkCount)
        return 0;
    // Copied out first, because erasing the entry leaves `file` dangling.
    const std::int64_t freed = file.bytes;
    m_linked.erase(identity);
    return freed;
}

std::vector<LinkedFile> LinkTally::unmet() const
{
    std::vector<LinkedFile> out;
    out.reserve(m_linked.size());
    for (const auto &[identity, file] : m_linked)
        out.push_back(LinkedFile{identity, file.bytes, file.linkCount, file.seen});
    // Sorting makes the result independent of the map's iteration order.
    std::sort(out.begin(), out.end(), LinkedFile::byIdentity);
    return out;
}

} // namespace brimvale
