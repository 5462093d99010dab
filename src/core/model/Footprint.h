#pragma once

#include "core/model/LinkedFile.h"

#include <cstdint>
#include <vector>

namespace brimvale {

// What removing an item frees: `bytes` on its own, and the files of several links it holds
// only some links of, which go only together with whatever holds the others.
struct Footprint
{
    std::int64_t bytes = 0;
    std::vector<LinkedFile> linkedFiles;

    // What removing it frees at most, when whatever holds the other links goes too; an item
    // that frees nothing even then is not worth offering.
    std::int64_t atMost() const
    {
        std::int64_t total = bytes;
        for (const LinkedFile &file : linkedFiles)
            total += file.bytes;
        return total;
    }

    bool operator==(const Footprint &) const = default;
};

} // namespace brimvale
