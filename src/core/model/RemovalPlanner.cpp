#include "core/model/RemovalPlanner.h"

#include "core/model/LinkTally.h"

#include <algorithm>

namespace brimvale::RemovalPlanner {

namespace {

// Findings of one project share a key, so an expansion stored under it may have been listed
// for a sibling folder. It applies only when every child lies directly inside this finding.
bool belongsTo(const std::vector<ExpandedChild> &children, const Finding &finding)
{
    return std::all_of(children.begin(), children.end(), [&](const ExpandedChild &child) {
        return !child.url.isRoot()
            && child.url.deletingLastPathComponent().path() == finding.url.path();
    });
}

} // namespace

RemovalPlan plan(const CleanCategory &category, const std::vector<Finding> &findings,
                 const ExcludedKeys &excludedKeys, const Expansions &expansions)
{
    RemovalPlan result{category.id, category.removal, {}, {}, 0};
    const bool vendor = category.removal.requiresProcess();
    // A file of several links counts once all of its links are planned.
    LinkTally links;

    for (const Finding &finding : findings) {
        const std::string &key = finding.stableKey();
        if (excludedKeys.count(key) != 0)
            continue;

        if (vendor) {
            if (!finding.vendorID)
                continue;
            result.vendorItems.push_back(
                VendorItem{*finding.vendorID, finding.bytes, finding.displayName});
            result.estimatedBytes += finding.bytes;
            continue;
        }

        // Listed children are kept by the finding's own path; a caller that keys them by the
        // stable key is served as well.
        auto entry = expansions.find(finding.url.path());
        if (entry == expansions.end())
            entry = expansions.find(key);
        if (entry == expansions.end() || !belongsTo(entry->second, finding)) {
            result.urls.push_back(finding.url);
            result.estimatedBytes += links.add(finding.bytes, finding.linkedFiles);
            continue;
        }

        std::vector<const ExpandedChild *> kept;
        for (const ExpandedChild &child : entry->second) {
            if (excludedKeys.count(child.id()) == 0)
                kept.push_back(&child);
        }
        if (kept.size() == entry->second.size()) {
            result.urls.push_back(finding.url);
            result.estimatedBytes += links.add(finding.bytes, finding.linkedFiles);
            continue;
        }
        for (const ExpandedChild *child : kept) {
            result.urls.push_back(child->url);
            result.estimatedBytes += links.add(child->bytes, child->linkedFiles);
        }
    }
    result.linkedFiles = links.unmet();
    return result;
}

std::int64_t selectedBytes(const CleanCategory &category, const std::vector<Finding> &findings,
                           const ExcludedKeys &excludedKeys, const Expansions &expansions)
{
    return plan(category, findings, excludedKeys, expansions).estimatedBytes;
}

} // namespace brimvale::RemovalPlanner
