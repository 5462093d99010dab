#pragma once

#include "core/model/Uuid.h"
#include "core/text/Location.h"

#include <cstdint>
#include <string>

namespace brimvale {

// One Android virtual device: an ini file and the ".avd" entry of the same name beside it.
struct AndroidAVD
{
    // Drawn anew for every value built, so it differs between two scans.
    Uuid id = Uuid::random();
    // The ini file's name without its extension.
    std::string name;
    Location avdURL;
    Location iniURL;
    // The ini file's "target", else "Unknown".
    std::string target;
    // What the ".avd" folder holds on disk; the ini file is not counted.
    std::int64_t size = 0;

    // `size` in the file style of the byte-count formatter.
    std::string formattedSize() const;
};

} // namespace brimvale
