#pragma once

#include "core/model/CleanCategory.h"
#include "core/model/ExpandedChild.h"
#include "core/model/Finding.h"
#include "core/model/RemovalPlan.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Turns one category's findings, narrowed by the user's exclusions and the children listed
// for expanded findings, into a removal plan. Pure; touches no file.
namespace brimvale::RemovalPlanner {

// Exclusions hold finding keys and child paths alike; expansions are keyed by the finding's
// path (or its stable key, which equals the path for every finding without a vendor id).
using ExcludedKeys = std::set<std::string>;
using Expansions = std::map<std::string, std::vector<ExpandedChild>>;

RemovalPlan plan(const CleanCategory &category, const std::vector<Finding> &findings,
                 const ExcludedKeys &excludedKeys, const Expansions &expansions);

// The estimate of the plan built from the same arguments: what removing the planned items
// frees together (a file of several links counts once, when all of its links are planned).
std::int64_t selectedBytes(const CleanCategory &category, const std::vector<Finding> &findings,
                           const ExcludedKeys &excludedKeys, const Expansions &expansions);

} // namespace brimvale::RemovalPlanner
