/*
 * Fills a finding and draws its random id, so two findings built from equal arguments still differ
 * in `id`; matching across scans has to use `stableKey()` instead.
 */
#include "core/model/Finding.h"

namespace brimvale {

Finding::Finding(CategoryID category, Location location, std::string name, std::int64_t size,
                 RiskLevel riskLevel, std::optional<std::string> detailText,
                 std::optional<std::string> vendor)
    : id(Uuid::random())
    , categoryID(std::move(category))
    , url(std::move(location))
    , displayName(std::move(name))
    , bytes(size)
    , risk(riskLevel)
    , detail(std::move(detailText))
    , vendorID(std::move(vendor))
{ }

} // namespace brimvale
