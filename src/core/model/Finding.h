#pragma once

#include "core/model/CategoryID.h"
#include "core/model/LinkedFile.h"
#include "core/model/RiskLevel.h"
#include "core/model/Uuid.h"
#include "core/text/Location.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

// One removable item that a scan found. Every construction draws a fresh identity, so a
// rescan gives new items for the same places.
struct Finding
{
    Uuid id;
    CategoryID categoryID;
    Location url;
    std::string displayName;
    std::int64_t bytes = 0;
    RiskLevel risk = RiskLevel::safeAuto;
    std::optional<std::string> detail;
    std::optional<std::string> vendorID;
    // Files of several links that lie only partly in the item: `bytes` leaves them out, as
    // they go only with the items that hold their other links (a selection's tally adds them).
    std::vector<LinkedFile> linkedFiles;

    Finding(CategoryID categoryID, Location url, std::string displayName, std::int64_t bytes,
            RiskLevel risk, std::optional<std::string> detail, std::optional<std::string> vendorID);

    // The vendor id when present (even empty), else the path without a trailing separator.
    const std::string &stableKey() const { return vendorID ? *vendorID : url.path(); }
};

} // namespace brimvale
