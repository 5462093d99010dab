#pragma once

#include "core/text/RawValue.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

enum class SubprocessDenialReason { hostDidNotOptIn, appIsSandboxed };

template<>
inline constexpr std::array<SubprocessDenialReason, 2> allCases<SubprocessDenialReason>{
    SubprocessDenialReason::hostDidNotOptIn, SubprocessDenialReason::appIsSandboxed};

std::string_view rawValue(SubprocessDenialReason reason);
template<>
std::optional<SubprocessDenialReason> fromRawValue<SubprocessDenialReason>(std::string_view raw);

// The process-wide answer to whether this process may launch external tools, and why not.
// Before configure() it refuses with hostDidNotOptIn.
struct ProcessCapability
{
    bool allowsSubprocess = false;
    std::optional<SubprocessDenialReason> reason;

    bool operator==(const ProcessCapability &) const = default;

    // Reads the environment and the home folder and stores the resolved capability.
    static void configure(bool hostAllowsSubprocess);
    static ProcessCapability current();

    // The variable "APP_SANDBOX_CONTAINER_ID" (any value), else a home path containing
    // "/Library/Containers/".
    static bool detectSandbox(const std::map<std::string, std::string> &environment,
                              std::string_view homePath);
    static ProcessCapability resolve(bool hostAllowsSubprocess, bool sandboxed);
};

} // namespace brimvale
