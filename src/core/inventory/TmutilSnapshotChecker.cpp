/*
 * Runs the backup tool once per call and turns its outcome into a report, parsing standard output
 * only after a clean exit.
 */
#include "core/inventory/TmutilSnapshotChecker.h"

#include "core/inventory/SnapshotParser.h"

#include <cassert>

namespace brimvale {

TmutilSnapshotChecker::TmutilSnapshotChecker(std::shared_ptr<const CommandExecuting> runner)
    : m_runner(std::move(runner))
{
    assert(m_runner);
}

SnapshotReport TmutilSnapshotChecker::listLocalSnapshots(std::stop_token stop) const
{
    const Result<ProcessResult, RunError> run = m_runner->run(
        ToolID::tmutil, {"listlocalsnapshots", "/"}, std::nullopt, timeout, std::move(stop));
    if (!run)
        return SnapshotReport::unavailable(describe(run.error()));
    const ProcessResult &result = run.value();
    // A time-out counts as a failure even with exit code 0, so that a listing cut short is not
    // taken for a complete one.
    if (result.exitCode == 0 && !result.timedOut)
        return SnapshotParser::parse(result.stdoutText());
    std::string reason = result.stderrText();
    if (reason.empty())
        reason = "tmutil exited " + std::to_string(result.exitCode);
    return SnapshotReport::unavailable(std::move(reason));
}

} // namespace brimvale
