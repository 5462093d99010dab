#pragma once

#include "core/text/Location.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace brimvale {

// One measurement of a volume's capacity and free space.
struct VolumeSpace
{
    // The root of the measured volume.
    Location volumeURL;
    // 0 when the platform gives no figure.
    std::int64_t totalCapacity = 0;
    // Absent when the platform gives no figure.
    std::optional<std::int64_t> availableForImportantUsage;
    // 0 when the platform gives no figure.
    std::int64_t availableRaw = 0;
    std::chrono::system_clock::time_point measuredAt;

    // The important-usage figure when there is one, else the plain one.
    std::int64_t available() const { return availableForImportantUsage.value_or(availableRaw); }
    // Never below 0.
    std::int64_t used() const;
    bool isEstimateDegraded() const { return !availableForImportantUsage.has_value(); }

    bool operator==(const VolumeSpace &) const = default;
};

} // namespace brimvale
