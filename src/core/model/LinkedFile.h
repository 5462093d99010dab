#pragma once

#include "core/platform/FileManager.h"

#include <cstdint>

namespace brimvale {

// A file of several hard links of which an item holds only some: removing the item frees its
// blocks only together with whatever holds the other links.
struct LinkedFile
{
    FileIdentity identity;
    std::int64_t bytes = 0;
    // All of the file's links, and those inside the item.
    std::uint32_t linkCount = 0;
    std::uint32_t linksInside = 0;

    bool operator==(const LinkedFile &) const = default;

    // The order of an item's list of them.
    static bool byIdentity(const LinkedFile &a, const LinkedFile &b)
    {
        return a.identity.device != b.identity.device ? a.identity.device < b.identity.device
                                                      : a.identity.inode < b.identity.inode;
    }
};

} // namespace brimvale
