#pragma once

#include "core/platform/FileManager.h"
#include "core/process/CommandExecuting.h"
#include "core/process/ProcessCapability.h"
#include "core/process/ToolLocator.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace brimvale {

// Runs one tool of the fixed set as a child process: refused while the capability says no,
// found only in the tool folders, given exactly PATH and HOME as its environment, terminated
// at the time-out (SIGTERM, then SIGKILL 2 seconds later) together with everything it
// started, and ended the same way when the caller's stop is requested. An immutable value;
// runs may overlap.
class ProcessRunner final : public CommandExecuting
{
public:
    // The bytes kept of each output stream; later output is read and dropped.
    static constexpr std::size_t maxCapturedBytes = 8'388'608;

    // Keeps `capability`, or copies ProcessCapability::current() once, now, when none is
    // given. Tools are looked up with the system's own file manager.
    explicit ProcessRunner(std::optional<ProcessCapability> capability = std::nullopt);

    // The same with another file manager, which must outlive the runner.
    ProcessRunner(std::optional<ProcessCapability> capability, const FileManager &fileManager);

    // Looks for tools in `toolDirectories` instead of the tool folders; the tool's own search
    // path stays the tool folders.
    ProcessRunner(std::optional<ProcessCapability> capability, const FileManager &fileManager,
                  std::vector<Location> toolDirectories);

    const ProcessCapability &capability() const { return m_capability; }

protected:
    Result<ProcessResult, RunError> execute(ToolID tool, const std::vector<std::string> &arguments,
                                            const std::optional<Location> &workingDirectory,
                                            double timeout, std::stop_token stop) const override;

private:
    ProcessCapability m_capability;
    const FileManager *m_fileManager;
    std::vector<Location> m_toolDirectories;
};

} // namespace brimvale
