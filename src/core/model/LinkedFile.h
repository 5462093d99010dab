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
};

} // namespace brimvale
