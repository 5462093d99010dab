#pragma once

#include "core/model/ToolID.h"
#include "core/process/ProcessError.h"
#include "core/process/ProcessResult.h"
#include "core/text/Location.h"
#include "core/text/Result.h"

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace brimvale {

// The one operation every user of external tools depends on, so that a recorded replay can
// stand in for the real runner. Blocks the calling thread until the run is over.
//
// A stop requested before the launch fails with TaskCancelled and starts nothing; a stop
// requested while the tool runs ends it and fails with ProcessError::Cancelled.
class CommandExecuting
{
public:
    virtual ~CommandExecuting() = default;

    // `timeout` in seconds.
    Result<ProcessResult, RunError> run(ToolID tool, const std::vector<std::string> &arguments,
                                        const std::optional<Location> &workingDirectory,
                                        double timeout, std::stop_token stop = {}) const
    {
        return execute(tool, arguments, workingDirectory, timeout, std::move(stop));
    }

    // No working folder and a time-out of 60 seconds.
    Result<ProcessResult, RunError> run(ToolID tool, const std::vector<std::string> &arguments,
                                        std::stop_token stop = {}) const
    {
        return execute(tool, arguments, std::nullopt, defaultTimeout, std::move(stop));
    }

    static constexpr double defaultTimeout = 60;

protected:
    virtual Result<ProcessResult, RunError> execute(ToolID tool,
                                                    const std::vector<std::string> &arguments,
                                                    const std::optional<Location> &workingDirectory,
                                                    double timeout, std::stop_token stop) const = 0;
};

} // namespace brimvale
