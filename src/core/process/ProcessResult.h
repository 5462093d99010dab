#pragma once

#include <cstdint>
#include <string>

namespace brimvale {

// The outcome of one tool run. A non-zero exit or a time-out is no error: callers read
// succeeded(), timedOut, exitCode and stderrText().
struct ProcessResult
{
    // The exit status, or the signal's number for a tool ended by a signal.
    std::int32_t exitCode = 0;
    // Raw bytes of each stream, at most about ProcessRunner::maxCapturedBytes each.
    std::string stdout;
    std::string stderr;
    // The time-out ran out before the tool had ended and closed both streams.
    bool timedOut = false;

    // The bytes as UTF-8, invalid sequences replaced by U+FFFD.
    std::string stdoutText() const;
    std::string stderrText() const;
    bool succeeded() const { return exitCode == 0 && !timedOut; }

    bool operator==(const ProcessResult &) const = default;
};

} // namespace brimvale
