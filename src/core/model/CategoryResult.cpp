#include "core/model/CategoryResult.h"

#include "core/model/LinkTally.h"

namespace brimvale {

CategoryResult::CategoryResult(CategoryID id, std::vector<Finding> found,
                               std::vector<std::string> warningLines,
                               std::optional<std::string> reason)
    : categoryID(std::move(id))
    , findings(std::move(found))
    , warnings(std::move(warningLines))
    , unavailableReason(std::move(reason))
{ }

Footprint CategoryResult::footprint() const
{
    // Wrapping sum: a total beyond the range cannot come from real disks, and it must not trap.
    std::uint64_t sum = 0;
    LinkTally links;
    for (const Finding &finding : findings)
        sum += static_cast<std::uint64_t>(links.add(finding.bytes, finding.linkedFiles));
    return links.footprint(static_cast<std::int64_t>(sum));
}

std::int64_t CategoryResult::totalBytes() const
{
    return footprint().bytes;
}

} // namespace brimvale
