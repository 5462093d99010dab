#pragma once

#include "core/text/Location.h"

#include <cstdint>
#include <string>

namespace brimvale {

// One entry of the administrator's disk-usage listing; built as {url, displayName, bytes}.
struct PrivilegedEntry
{
    Location url;
    // The last path component.
    std::string displayName;
    // The listing's kilobyte figure times 1024.
    std::int64_t bytes = 0;

    const std::string &id() const { return url.path(); }

    bool operator==(const PrivilegedEntry &) const = default;
};

} // namespace brimvale
