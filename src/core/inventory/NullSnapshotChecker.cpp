/*
 * Answers each snapshot listing with the same unavailable report, launching nothing.
 */
#include "core/inventory/NullSnapshotChecker.h"

namespace brimvale {

SnapshotReport NullSnapshotChecker::listLocalSnapshots(std::stop_token) const
{
    return SnapshotReport::unavailable("not available in this build");
}

} // namespace brimvale
