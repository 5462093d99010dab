#pragma once

#include "core/model/ScanCapabilities.h"

#include <map>
#include <string>

namespace brimvale {

// What the running build may do in the interface. Detected once per window from the
// process environment and handed to the screen models.
struct AppCapabilities
{
    bool showsAdmin;
    bool allowsSubprocess;
    bool allowsAbsoluteRoots;
    bool requiresFolderGrant;

    constexpr AppCapabilities(bool showsAdmin_, bool allowsSubprocess_, bool allowsAbsoluteRoots_,
                              bool requiresFolderGrant_)
        : showsAdmin(showsAdmin_)
        , allowsSubprocess(allowsSubprocess_)
        , allowsAbsoluteRoots(allowsAbsoluteRoots_)
        , requiresFolderGrant(requiresFolderGrant_)
    { }

    static constexpr AppCapabilities directDistribution() { return {true, true, true, false}; }
    static constexpr AppCapabilities appStore() { return {false, false, false, true}; }

    // The store flavour whenever "APP_SANDBOX_CONTAINER_ID" is present, whatever its value.
    static AppCapabilities detected();
    static AppCapabilities detected(const std::map<std::string, std::string> &environment);

    bool operator==(const AppCapabilities &) const = default;
};

} // namespace brimvale
