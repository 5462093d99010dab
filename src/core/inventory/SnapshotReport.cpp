/*
 * Lends out the held snapshots, or one shared empty list, so the returned reference is valid in
 * each case.
 */
#include "core/inventory/SnapshotReport.h"

namespace brimvale {

const std::vector<LocalSnapshot> &SnapshotReport::snapshots() const
{
    static const std::vector<LocalSnapshot> noSnapshots;
    const auto *present = std::get_if<Present>(&value);
    return present ? present->snapshots : noSnapshots;
}

} // namespace brimvale
