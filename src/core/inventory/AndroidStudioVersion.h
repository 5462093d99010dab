#pragma once

#include "core/model/Uuid.h"
#include "core/text/Location.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brimvale {

// One Android Studio application bundle.
struct AndroidStudioVersion
{
    // Drawn anew for every value built, so it differs between two scans.
    Uuid id = Uuid::random();
    // The bundle's name without its extension.
    std::string label;
    // The bundle; always present in values built by a scan.
    std::optional<Location> appURL;
    // The settings folder chosen for it.
    std::optional<Location> prefsURL;
    // The bundle's size plus the settings folder's.
    std::int64_t totalSize = 0;

    // `totalSize` in the file style of the byte-count formatter.
    std::string formattedSize() const;
};

} // namespace brimvale
