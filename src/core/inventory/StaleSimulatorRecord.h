#pragma once

#include <string>

namespace brimvale {

// A device the simulator tool still lists although its folder is gone.
struct StaleSimulatorRecord
{
    std::string udid;
    std::string name;
    std::string runtimeIdentifier;
    // The device folder that was found missing.
    std::string expectedPath;

    const std::string &id() const { return udid; }

    bool operator==(const StaleSimulatorRecord &) const = default;
};

} // namespace brimvale
