#pragma once

namespace brimvale {

// What a build may do while scanning and cleaning.
struct ScanCapabilities
{
    bool allowsSubprocess = false;
    bool allowsAbsoluteRoots = false;

    static constexpr ScanCapabilities directDistribution() { return {true, true}; }
    static constexpr ScanCapabilities appStore() { return {false, false}; }

    bool operator==(const ScanCapabilities &) const = default;
};

} // namespace brimvale
