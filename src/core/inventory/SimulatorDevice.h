#pragma once

#include "core/text/Location.h"

#include <cstdint>
#include <string>

namespace brimvale {

// One simulator device folder with a readable device record.
struct SimulatorDevice
{
    // The record's "UDID", else the folder's name.
    std::string id;
    // The device folder.
    Location url;
    // The record's "name", else "Unknown".
    std::string name;
    // The record's "runtime", else empty.
    std::string runtime;
    // The record's "state" is 1, or is missing or not a number; another whole number is not.
    bool isShutdown = true;
    // What the device folder holds on disk.
    std::int64_t size = 0;

    // The runtime's last "."-piece with its "-"-pieces read as a name and a version:
    // "com.apple.CoreSimulator.SimRuntime.iOS-17-2" reads "iOS 17.2". A piece without "-"
    // is shown unchanged.
    std::string runtimeDisplay() const;
    // `size` in the file style of the byte-count formatter.
    std::string formattedSize() const;
};

} // namespace brimvale
