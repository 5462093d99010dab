#pragma once

#include "core/scan/VolumeSpace.h"

#include <cstdint>
#include <optional>

namespace brimvale {

// One clean run's figures: the free space before and after, and what the run expected.
struct CleanSession
{
    // Measured before anything is removed; not changed afterwards.
    VolumeSpace spaceBefore;
    std::optional<VolumeSpace> spaceAfter;
    // The bytes the run expects to free.
    std::int64_t estimatedBytes = 0;
    // The bytes the run moved to the Trash.
    std::int64_t trashPendingBytes = 0;

    explicit CleanSession(VolumeSpace spaceBefore);

    // The free space gained; negative when it shrank. Absent without an after-figure.
    std::optional<std::int64_t> actualFreedBytes() const;
    // |freed - estimated| / estimated; absent without an after-figure or an estimate of at
    // least one byte.
    std::optional<double> divergence() const;
    // The divergence is above 0.2, or else something went to the Trash.
    bool needsExplanation() const;
};

} // namespace brimvale
