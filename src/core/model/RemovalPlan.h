#pragma once

#include "core/model/CategoryID.h"
#include "core/model/LinkedFile.h"
#include "core/model/RemovalStrategy.h"
#include "core/text/Location.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

// One item for a category's external command.
struct VendorItem
{
    std::string id;
    std::int64_t bytes = 0;
    std::string displayName;

    bool operator==(const VendorItem &) const = default;
};

// What one category's clean run removes.
struct RemovalPlan
{
    CategoryID categoryID;
    RemovalStrategy strategy;
    std::vector<Location> urls;
    std::vector<VendorItem> vendorItems;
    std::int64_t estimatedBytes = 0;
    // The planned items' files of several links not all of whose links are planned: they
    // count when plans of other categories hold the rest.
    std::vector<LinkedFile> linkedFiles = {};

    std::vector<std::string> vendorIDs() const;
    bool isEmpty() const { return urls.empty() && vendorItems.empty(); }

    // The strategy takes no part.
    bool operator==(const RemovalPlan &other) const
    {
        return categoryID == other.categoryID && urls == other.urls
            && vendorItems == other.vendorItems && estimatedBytes == other.estimatedBytes;
    }
};

} // namespace brimvale
