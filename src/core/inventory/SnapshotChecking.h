#pragma once

#include "core/inventory/SnapshotReport.h"

#include <stop_token>

namespace brimvale {

// Lists the start-up volume's local snapshots before a scan, so that the Clean screen can
// warn that freed space may not show up yet.
class SnapshotChecking
{
public:
    virtual ~SnapshotChecking() = default;

    // Never fails: every failure is an unavailable report. Blocks the calling thread.
    virtual SnapshotReport listLocalSnapshots(std::stop_token stop = {}) const = 0;
};

} // namespace brimvale
