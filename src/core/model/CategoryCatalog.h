#pragma once

#include "core/model/CleanCategory.h"
#include "core/model/ScanCapabilities.h"

#include <optional>
#include <vector>

// The fixed table of the cleaning categories. Every table is built once, on first use,
// safely against concurrent first use, and never changes.
namespace brimvale::CategoryCatalog {

const std::vector<CleanCategory> &system();
const std::vector<CleanCategory> &appleDev();
const std::vector<CleanCategory> &androidDev();
const std::vector<CleanCategory> &toolchains();
const std::vector<CleanCategory> &projects();
const std::vector<CleanCategory> &containers();

// The six group tables in that order (projects before containers).
const std::vector<CleanCategory> &all();

// `all` without the categories this build cannot offer: those needing a tool when tools
// may not run, and those reaching outside the home folder when that is not allowed.
std::vector<CleanCategory> available(ScanCapabilities capabilities);

// The categories of one group by ascending sort weight (stable).
std::vector<CleanCategory> group(CategoryGroup group);

// The first category with that id (the catalog's subscript); null when there is none.
const CleanCategory *find(const CategoryID &id);

} // namespace brimvale::CategoryCatalog
