/*
 * Decides whether tools may be launched and keeps the answer for the whole process. configure()
 * gathers the evidence, resolve() turns it into a capability, and current() hands out copies. One
 * mutex guards the stored value, so both may be called from different threads; a later configure()
 * replaces the earlier answer.
 */
#include "core/process/ProcessCapability.h"

#include "core/platform/Environment.h"
#include "core/platform/UserHome.h"

#include <mutex>

namespace brimvale {

namespace {

struct Stored
{
    std::mutex lock;
    ProcessCapability value{false, SubprocessDenialReason::hostDidNotOptIn};
};

Stored &stored()
{
    static Stored instance;
    return instance;
}

} // namespace

std::string_view rawValue(SubprocessDenialReason reason)
{
    switch (reason) {
    case SubprocessDenialReason::hostDidNotOptIn:
        return "hostDidNotOptIn";
    case SubprocessDenialReason::appIsSandboxed:
        return "appIsSandboxed";
    }
    return {};
}

template<>
std::optional<SubprocessDenialReason> fromRawValue<SubprocessDenialReason>(std::string_view raw)
{
    return caseWithRawValue<SubprocessDenialReason>(raw);
}

bool ProcessCapability::detectSandbox(const std::map<std::string, std::string> &environment,
                                      std::string_view homePath)
{
    // The variable's presence is enough, so its value is not looked at.
    if (environment.count("APP_SANDBOX_CONTAINER_ID") != 0)
        return true;
    // The closing slash is part of the match: a home of "/Users/a/Library/Containers/b/Data"
    // counts, one ending in "/Library/Containers" does not.
    return homePath.find("/Library/Containers/") != std::string_view::npos;
}

ProcessCapability ProcessCapability::resolve(bool hostAllowsSubprocess, bool sandboxed)
{
    // Tested first, so a sandboxed process reports appIsSandboxed even when the host did not opt
    // in either.
    if (sandboxed)
        return {false, SubprocessDenialReason::appIsSandboxed};
    if (!hostAllowsSubprocess)
        return {false, SubprocessDenialReason::hostDidNotOptIn};
    return {true, std::nullopt};
}

void ProcessCapability::configure(bool hostAllowsSubprocess)
{
    const bool sandboxed = detectSandbox(platform::processEnvironment(),
                                         platform::userHomePath().value_or(std::string()));
    const ProcessCapability value = resolve(hostAllowsSubprocess, sandboxed);
    Stored &s = stored();
    // Locked only for the assignment; the environment and the home folder have been read by then.
    std::lock_guard guard(s.lock);
    s.value = value;
}

ProcessCapability ProcessCapability::current()
{
    Stored &s = stored();
    std::lock_guard guard(s.lock);
    return s.value;
}

} // namespace brimvale
