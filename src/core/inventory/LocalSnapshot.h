#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace brimvale {

// One local backup snapshot of the start-up volume.
struct LocalSnapshot
{
    // The snapshot's line as the tool printed it, trimmed.
    std::string name;
    // Read from the name.
    std::optional<std::chrono::sys_seconds> date;

    const std::string &id() const { return name; }

    bool operator==(const LocalSnapshot &) const = default;
};

} // namespace brimvale
