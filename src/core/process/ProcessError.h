#pragma once

#include "core/model/ToolID.h"
#include "core/process/ProcessCapability.h"

#include <string>
#include <type_traits>
#include <variant>

namespace brimvale {

// Why a tool run gave no result.
struct ProcessError
{
    struct NotPermitted
    {
        SubprocessDenialReason reason = SubprocessDenialReason::hostDidNotOptIn;
        bool operator==(const NotPermitted &) const = default;
    };
    struct ExecutableNotFound
    {
        ToolID tool = ToolID::xcrun;
        bool operator==(const ExecutableNotFound &) const = default;
    };
    struct LaunchFailed
    {
        // The operating system's description of why the tool could not start.
        std::string description;
        bool operator==(const LaunchFailed &) const = default;
    };
    // Never produced by the runner: a time-out shows in ProcessResult::timedOut.
    struct TimedOut
    {
        double seconds = 0;
        bool operator==(const TimedOut &) const = default;
    };
    // The caller's stop was requested while the tool ran.
    struct Cancelled
    {
        bool operator==(const Cancelled &) const = default;
    };

    using Value = std::variant<NotPermitted, ExecutableNotFound, LaunchFailed, TimedOut, Cancelled>;
    Value value;

    template<class Case>
    requires std::is_constructible_v<Value, Case> ProcessError(Case c)
        : value(std::move(c))
    { }

    static ProcessError notPermitted(SubprocessDenialReason reason) { return NotPermitted{reason}; }
    static ProcessError executableNotFound(ToolID tool) { return ExecutableNotFound{tool}; }
    static ProcessError launchFailed(std::string description)
    {
        return LaunchFailed{std::move(description)};
    }
    static ProcessError timedOut(double seconds) { return TimedOut{seconds}; }
    static ProcessError cancelled() { return Cancelled{}; }

    bool operator==(const ProcessError &) const = default;
};

// The caller's stop was already requested before the launch; nothing was started. Kept apart
// from ProcessError::Cancelled, which means a tool was started and then ended.
struct TaskCancelled
{
    bool operator==(const TaskCancelled &) const = default;
};

// What a run can fail with.
using RunError = std::variant<ProcessError, TaskCancelled>;

// The case name with its value in parentheses: "notPermitted(BrimvaleCore.
// SubprocessDenialReason.appIsSandboxed)", "launchFailed(\"No such file or directory\")",
// "timedOut(30.0)", "cancelled".
std::string describe(const ProcessError &error);
// "TaskCancelled()".
std::string describe(const TaskCancelled &error);
std::string describe(const RunError &error);

} // namespace brimvale
