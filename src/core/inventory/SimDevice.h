#pragma once

#include "core/text/Location.h"

#include <optional>
#include <string>

namespace brimvale {

// One device of the simulator tool's devices listing.
struct SimDevice
{
    std::string udid;
    std::string name;
    std::string state;
    bool isAvailable = true;
    // The key of the listing's group that holds the device.
    std::string runtimeIdentifier;
    std::optional<std::string> dataPath;

    // "Booted" in any letter case.
    bool isBooted() const;
    // The device's folder, the one that holds dataPath. Absent without a dataPath, and for
    // an empty or relative one, which names no folder we could judge.
    std::optional<Location> deviceDirectory() const;

    bool operator==(const SimDevice &) const = default;
};

} // namespace brimvale
