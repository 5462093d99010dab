/*
 * Runs an external tool as a child process and turns its outcome into a result or a typed error.
 * The shorter constructors delegate to the longest one, filling in the system file manager and the
 * default tool directories. A run makes its checks in a fixed order, permission, then the tool's
 * location, then a pending stop, and launches only when all three pass.
 */
#include "core/process/ProcessRunner.h"

#include "core/files/LocalFileManager.h"
#include "core/platform/Subprocess.h"
#include "core/platform/UserHome.h"

namespace brimvale {

namespace {

using RunResult = Result<ProcessResult, RunError>;

std::string searchPath()
{
    // Directories /a and /b give "/a:/b". The list is the default one, even when the runner was
    // given other directories to locate tools in.
    std::string path;
    for (const Location &directory : ToolLocator::searchDirectories()) {
        if (!path.empty())
            path += ':';
        path += directory.path();
    }
    return path;
}

// Holds no state, so one instance serves every runner for the life of the process.
const FileManager &systemFileManager()
{
    static const LocalFileManager local{};
    return local;
}

} // namespace

ProcessRunner::ProcessRunner(std::optional<ProcessCapability> capability)
    : ProcessRunner(std::move(capability), systemFileManager())
{ }

ProcessRunner::ProcessRunner(std::optional<ProcessCapability> capability,
                             const FileManager &fileManager)
    : ProcessRunner(std::move(capability), fileManager, ToolLocator::searchDirectories())
{ }

// The capability is settled here, so a later configure() does not reach this runner. The file
// manager is kept as a pointer and must outlive the runner.
ProcessRunner::ProcessRunner(std::optional<ProcessCapability> capability,
                             const FileManager &fileManager, std::vector<Location> toolDirectories)
    : m_capability(capability ? *capability : ProcessCapability::current())
    , m_fileManager(&fileManager)
    , m_toolDirectories(std::move(toolDirectories))
{ }

RunResult ProcessRunner::execute(ToolID tool, const std::vector<std::string> &arguments,
                                 const std::optional<Location> &workingDirectory, double timeout,
                                 std::stop_token stop) const
{
    // A refusal that carries no reason is reported as hostDidNotOptIn.
    if (!m_capability.allowsSubprocess) {
        return RunResult::failure(ProcessError::notPermitted(
            m_capability.reason.value_or(SubprocessDenialReason::hostDidNotOptIn)));
    }
    const std::optional<Location> executable =
        ToolLocator::locate(tool, *m_fileManager, m_toolDirectories);
    if (!executable)
        return RunResult::failure(ProcessError::executableNotFound(tool));
    if (stop.stop_requested())
        return RunResult::failure(TaskCancelled{});

    platform::SubprocessRequest request;
    request.executable = executable->path();
    request.arguments = arguments;
    if (workingDirectory)
        request.workingDirectory = workingDirectory->path();
    // These two variables are the child's whole environment; nothing else of the caller's passes
    // through.
    request.environment = {"PATH=" + searchPath(),
                           "HOME=" + platform::userHomePath().value_or("/")};
    request.timeout = timeout;
    request.captureLimit = maxCapturedBytes;

    auto outcome = platform::runSubprocess(request, stop);
    if (!outcome.ok())
        return RunResult::failure(ProcessError::launchFailed(outcome.error().description));
    // A stop during the run drops the result, even when the tool had finished.
    if (outcome.value().stopped || stop.stop_requested())
        return RunResult::failure(ProcessError::cancelled());

    platform::SubprocessOutcome &done = outcome.value();
    ProcessResult result;
    result.exitCode = done.exitCode;
    result.stdout = std::move(done.out);
    result.stderr = std::move(done.err);
    // A time-out still ends in success here, with the output captured so far, so callers must look
    // at this flag.
    result.timedOut = done.timedOut;
    return RunResult::success(std::move(result));
}

} // namespace brimvale
