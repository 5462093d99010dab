#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace brimvale::platform {

struct SubprocessRequest
{
    // An absolute path; no search path is consulted.
    std::string executable;
    // Handed over one by one, with no shell between.
    std::vector<std::string> arguments;
    // The child's current folder; the caller's own when absent.
    std::optional<std::string> workingDirectory;
    // The child's whole environment, as "NAME=value" texts.
    std::vector<std::string> environment;
    // Seconds until the tool is asked to terminate.
    double timeout = 60;
    // Bytes kept of each stream; later output is read and dropped.
    std::size_t captureLimit = 0;
};

struct SubprocessOutcome
{
    // The exit status, or the number of the signal that ended the child.
    int exitCode = 0;
    std::string out;
    std::string err;
    // The deadline passed before the child had exited and both streams had ended.
    bool timedOut = false;
    // A stop was requested while the child ran.
    bool stopped = false;
};

// The child could not be started.
struct SubprocessError
{
    int code = 0;
    std::string description;
};

// Runs one child to its end on the calling thread and captures both output streams.
//
// The child leads a process group of its own and every signal goes to that group, so what
// it starts ends with it. At the deadline, or when `stop` is requested, the group gets
// SIGTERM, then SIGKILL 2 seconds later; 2 seconds after that the streams are abandoned
// even when a process that left the group still holds them. The child is reaped only once
// no signal can follow, so no signal ever reaches a reused process id. Standard input is
// inherited; every descriptor of ours is close-on-exec, so overlapping runs never hold each
// other's pipes open.
Result<SubprocessOutcome, SubprocessError> runSubprocess(const SubprocessRequest &request,
                                                         std::stop_token stop = {});

} // namespace brimvale::platform
