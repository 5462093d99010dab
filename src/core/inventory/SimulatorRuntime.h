#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace brimvale {

// One runtime of the simulator tool's runtimes listing.
struct SimulatorRuntime
{
    // What the tool's delete command takes: "identifier", else the listing's key.
    std::string id;
    std::string runtimeIdentifier;
    // SimctlParser::displayName of runtimeIdentifier and version.
    std::string name;
    std::string version;
    std::string build;
    // As the tool reports it; nothing is measured.
    std::int64_t sizeBytes = 0;
    bool isDeletable = false;
    std::optional<std::chrono::sys_seconds> lastUsedAt;
    std::optional<std::string> mountPath;

    bool operator==(const SimulatorRuntime &) const = default;
};

} // namespace brimvale
