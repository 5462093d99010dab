#pragma once

#include "core/model/Uuid.h"
#include "core/text/Location.h"

#include <cstdint>
#include <string>

namespace brimvale {

// One file the large-file scanner lists. Every construction draws a fresh identity.
struct LargeFileItem
{
    Uuid id;
    Location url;
    // The file's allocated size in bytes.
    std::int64_t size = 0;
    // The last component of url.
    std::string name;
    // The path of the folder that holds the file.
    std::string dirPath;

    LargeFileItem(Location url, std::int64_t size);

    // `size` in the file style of the byte-count formatter.
    std::string formattedSize() const;
};

} // namespace brimvale
