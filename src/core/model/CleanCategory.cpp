/*
 * Builds a category and derives from its fields what callers ask about it: whether its roots stay
 * off absolute paths, and which text warns about removal. Reach is judged from the discovery roots
 * alone, not from the removal strategy.
 */
#include "core/model/CleanCategory.h"

namespace brimvale {

CleanCategory::CleanCategory(CategoryID categoryID, CategoryGroup categoryGroup, std::string icon,
                             RiskLevel riskLevel, std::optional<bool> enabled,
                             DiscoveryStrategy discoveryStrategy, RemovalStrategy removalStrategy,
                             std::int64_t weight)
    : id(std::move(categoryID))
    , group(categoryGroup)
    , iconName(std::move(icon))
    , risk(riskLevel)
    , defaultEnabled(enabled.value_or(riskLevel == RiskLevel::safeAuto))
    , discovery(std::move(discoveryStrategy))
    , removal(std::move(removalStrategy))
    , sortWeight(weight)
{ }

bool CleanCategory::isReachableInsideHome() const
{
    // Goes by the declared base, not the resolved location, so an absolute path counts as outside
    // even if it points into the home folder. Roots without a path spec don't count against the
    // category.
    for (const RootSpec &root : discovery.roots()) {
        if (const PathSpec *spec = root.pathSpec(); spec && spec->base == PathBase::absolute)
            return false;
    }
    return true;
}

std::optional<std::string> CleanCategory::consequenceKey() const
{
    if (risk == RiskLevel::safeAuto)
        return std::nullopt;
    return "category." + id.rawValue + ".consequence";
}

} // namespace brimvale
