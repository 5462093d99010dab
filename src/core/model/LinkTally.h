#pragma once

#include "core/model/Footprint.h"
#include "core/model/LinkedFile.h"
#include "core/platform/FileManager.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace brimvale {

// What removing a set of entries frees when some are hard links: a file goes from the disk
// only with its last link, so a file of several links counts once, and only when every one
// of its links lies in the set. Files of one link, the common case, pass straight through
// and are not kept; nor is a file once all of its links were met, so what a tally holds is
// the files whose other links lie elsewhere.
class LinkTally
{
public:
    // What removing `entry` adds, found below a measured folder: a regular file's allocated
    // size when it has one link or when this is the last of its links met, 0 for anything
    // else (a folder's own blocks and a link's are left out).
    std::int64_t add(const WalkEntry &entry);
    // What removing `entry` adds as an item of its own: as add(), but a link or any other
    // entry that is neither a regular file nor a folder counts its own blocks.
    std::int64_t addItem(const WalkEntry &entry);
    std::int64_t addItem(const FileAttributes &item);
    // An item measured before: its bytes, and its files whose other links lie outside it.
    std::int64_t add(std::int64_t bytes, const std::vector<LinkedFile> &linked);
    std::int64_t add(const Footprint &item) { return add(item.bytes, item.linkedFiles); }

    // The files met whose links were not all met, in a stable order (by identity).
    std::vector<LinkedFile> unmet() const;
    bool holdsNothing() const { return m_linked.empty(); }
    // `bytes` counted so far with what is still unmet.
    Footprint footprint(std::int64_t bytes) const { return Footprint{bytes, unmet()}; }

private:
    std::int64_t addFile(FileType type, std::int64_t allocatedSize, std::uint32_t linkCount,
                         const FileIdentity &identity, bool asItem);
    std::int64_t addLinked(FileIdentity identity, std::uint32_t linkCount, std::int64_t bytes,
                           std::uint32_t links);

    struct Linked
    {
        std::int64_t bytes = 0;
        std::uint32_t linkCount = 0;
        std::uint32_t seen = 0;
    };
    std::unordered_map<FileIdentity, Linked, FileIdentityHash> m_linked;
};

} // namespace brimvale
