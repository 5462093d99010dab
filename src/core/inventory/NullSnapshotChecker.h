#pragma once

#include "core/inventory/SnapshotChecking.h"

namespace brimvale {

// For builds that may not launch tools: always unavailable, "not available in this build".
class NullSnapshotChecker final : public SnapshotChecking
{
public:
    SnapshotReport listLocalSnapshots(std::stop_token stop = {}) const override;
};

} // namespace brimvale
