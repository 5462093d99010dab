#include "ui/admin/PkexecScriptRunner.h"

#include "core/platform/Environment.h"
#include "core/platform/Subprocess.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace brimvale {

namespace {

// The listing of two folders is small; this only bounds a runaway command.
constexpr std::size_t maxCapturedBytes = 16 * 1024 * 1024;
// As long as the user needs for the prompt and the command for its work.
constexpr double noTimeout = 1e12;
// pkexec's own endings without running the command: a dismissed prompt, and a refusal.
constexpr int dismissedStatus = 126;
constexpr int notAuthorisedStatus = 127;

std::string withoutTrailingNewlines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The command is the shell's first operand, so it is never spliced into the script's text;
// eval keeps its exit status.
std::string shellScript()
{
    return std::string("printf '%s\\n' ") + PkexecScriptRunner::startMarker
        + "; eval \"$1\" </dev/null";
}

} // namespace

PkexecScriptRunner::PkexecScriptRunner(std::string executable)
    : m_executable(std::move(executable))
{ }

AdministratorScriptOutcome PkexecScriptRunner::run(const std::string &command)
{
    platform::SubprocessRequest request;
    request.executable = m_executable;
    // Without a desktop agent pkexec would prompt on whatever terminal started us, where
    // nobody looks; it fails visibly instead.
    request.arguments = {
        "--disable-internal-agent", "/bin/sh", "-c", shellScript(), "/bin/sh", command};
    for (const auto &[name, value] : platform::processEnvironment())
        request.environment.push_back(name + "=" + value);
    request.timeout = noTimeout;
    request.captureLimit = maxCapturedBytes;

    AdministratorScriptOutcome outcome;
    auto ran = platform::runSubprocess(request);
    if (!ran) {
        outcome.message = m_executable + ": " + ran.error().description;
        return outcome;
    }
    platform::SubprocessOutcome &done = ran.value();
    std::string error = withoutTrailingNewlines(std::move(done.err));

    const std::string marker = std::string(startMarker) + "\n";
    if (done.out.compare(0, marker.size(), marker) != 0) {
        // The command never ran; whatever pkexec printed is not its output.
        if (done.exitCode == dismissedStatus || done.exitCode == notAuthorisedStatus) {
            outcome.cancelled = true;
            return outcome;
        }
        if (error.empty())
            error = m_executable + " exited with status " + std::to_string(done.exitCode)
                + " without running the command.";
        outcome.message = std::move(error);
        return outcome;
    }

    outcome.commandRan = true;
    outcome.output = done.out.substr(marker.size());
    if (done.exitCode == 0)
        return outcome;
    if (error.empty())
        error = "The command exited with status " + std::to_string(done.exitCode) + ".";
    outcome.message = std::move(error);
    return outcome;
}

std::string PkexecScriptRunner::locate(std::string_view searchPath)
{
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string_view folder = searchPath.substr(start, end - start);
        // A relative entry would depend on the working folder.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate(folder);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += "pkexec";
            struct stat info
            {
            };
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return defaultExecutable;
}

PkexecScriptRunner &PkexecScriptRunner::platform()
{
    static PkexecScriptRunner instance(locate(qEnvironmentVariable("PATH").toStdString()));
    return instance;
}

} // namespace brimvale
