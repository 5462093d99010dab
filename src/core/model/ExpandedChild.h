#pragma once

#include "core/model/LinkedFile.h"
#include "core/text/Location.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

// One direct child of an expanded finding folder.
struct ExpandedChild
{
    Location url;
    std::string displayName;
    std::int64_t bytes = 0;
    bool isDirectory = false;
    // As a finding's: files whose other links lie outside this child.
    std::vector<LinkedFile> linkedFiles = {};

    // Also the key under which an excluded child is recorded.
    const std::string &id() const { return url.path(); }

    bool operator==(const ExpandedChild &) const = default;
};

} // namespace brimvale
