/*
 * Copies the ids out of the vendor items, keeping their order and any duplicates.
 */
#include "core/model/RemovalPlan.h"

namespace brimvale {

std::vector<std::string> RemovalPlan::vendorIDs() const
{
    std::vector<std::string> ids;
    ids.reserve(vendorItems.size());
    for (const VendorItem &item : vendorItems)
        ids.push_back(item.id);
    return ids;
}

} // namespace brimvale
