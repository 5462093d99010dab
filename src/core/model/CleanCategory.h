#pragma once

#include "core/model/CategoryGroup.h"
#include "core/model/CategoryID.h"
#include "core/model/DiscoveryStrategy.h"
#include "core/model/RemovalStrategy.h"
#include "core/model/RiskLevel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

// One cleaning category: where discovery starts, how candidates are found and removed,
// how risky removing them is, and where it stands on screen.
struct CleanCategory
{
    CategoryID id;
    CategoryGroup group;
    std::string iconName;
    RiskLevel risk;
    bool defaultEnabled;
    DiscoveryStrategy discovery;
    RemovalStrategy removal;
    std::int64_t sortWeight;

    // Without `defaultEnabled` the category starts enabled exactly when its risk is safeAuto.
    CleanCategory(CategoryID id, CategoryGroup group, std::string iconName, RiskLevel risk,
                  std::optional<bool> defaultEnabled, DiscoveryStrategy discovery,
                  RemovalStrategy removal, std::int64_t sortWeight);

    bool requiresProcess() const
    {
        return discovery.requiresProcess() || removal.requiresProcess();
    }
    // No root is a path or glob relative to the file-system root.
    bool isReachableInsideHome() const;
    std::vector<RootSpec> roots() const { return discovery.roots(); }

    std::string nameKey() const { return "category." + id.rawValue + ".name"; }
    std::string tooltipKey() const { return "category." + id.rawValue + ".tooltip"; }
    // Only categories whose risk is not safeAuto tell what removing their items costs.
    std::optional<std::string> consequenceKey() const;
};

} // namespace brimvale
