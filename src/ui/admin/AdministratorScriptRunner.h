#pragma once

#include <optional>
#include <string>

namespace brimvale {

// How one administrator run ended.
struct AdministratorScriptOutcome
{
    // The command's standard output; empty when it produced none or did not run.
    std::string output;
    // The system's message of a failed run, shown as it is; none for a run that succeeded.
    std::optional<std::string> message;
    // The user dismissed the password prompt; such a run neither succeeded nor failed.
    bool cancelled = false;
    // The shell started the command, so `output` is the command's own, also when a message
    // says that it exited with a non-zero status.
    bool commandRan = false;

    bool operator==(const AdministratorScriptOutcome &) const = default;
};

// Runs one shell command line with administrator rights; the system asks the user to
// authorise it. Tests put a fake in its place.
class AdministratorScriptRunner
{
public:
    virtual ~AdministratorScriptRunner() = default;

    // Blocks until the command has ended; called off the main thread, possibly from several
    // threads at once. The command line is handed to the shell unchanged.
    virtual AdministratorScriptOutcome run(const std::string &command) = 0;
};

} // namespace brimvale
