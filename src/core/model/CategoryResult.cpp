#include "core/model/CategoryResult.h"

namespace brimvale {

CategoryResult::CategoryResult(CategoryID id, std::vector<Finding> found,
                               std::vector<std::string> warningLines,
                               std::optional<std::string> reason)
    : categoryID(std::move(id))
    , findings(std::move(found))
    , warnings(std::move(warningLines))
    , unavailableReason(std::move(reason))
{ }

std::int64_t CategoryResult::totalBytes() const
{
    // Wrapping sum: a total beyond the range cannot come from real disks, and it must not trap.
    std::uint64_t sum = 0;
    for (const Finding &finding : findings)
        sum += static_cast<std::uint64_t>(finding.bytes);
    return static_cast<std::int64_t>(sum);
}

} // namespace brimvale
