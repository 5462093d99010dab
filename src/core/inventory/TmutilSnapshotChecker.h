#pragma once

#include "core/inventory/SnapshotChecking.h"
#include "core/process/CommandExecuting.h"

#include <memory>

namespace brimvale {

// Asks the backup tool: "tmutil listlocalsnapshots /" with 30 seconds to answer.
class TmutilSnapshotChecker final : public SnapshotChecking
{
public:
    // `runner` must not be null.
    explicit TmutilSnapshotChecker(std::shared_ptr<const CommandExecuting> runner);

    const std::shared_ptr<const CommandExecuting> &runner() const { return m_runner; }

    // A run that fails gives the error's text form; an exit other than 0 or a time-out gives
    // the tool's standard error as it came, or "tmutil exited " and the code when that is
    // empty.
    SnapshotReport listLocalSnapshots(std::stop_token stop = {}) const override;

    static constexpr double timeout = 30;

private:
    std::shared_ptr<const CommandExecuting> m_runner;
};

} // namespace brimvale
