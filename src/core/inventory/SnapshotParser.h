#pragma once

#include "core/inventory/SnapshotReport.h"

#include <string_view>

namespace brimvale {

namespace SnapshotParser {

// The local-snapshot listing of the backup tool: every line but blank ones and the
// "Snapshots for ..." heading names one snapshot, dated by the first "yyyy-MM-dd-HHmmss" in
// it (local time). Gives present or none, never unavailable.
SnapshotReport parse(std::string_view text);

} // namespace SnapshotParser

} // namespace brimvale
