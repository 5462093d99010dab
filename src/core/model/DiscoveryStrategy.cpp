/*
 * Gives every strategy a uniform list of starting roots by visiting the active variant case.
 */
#include "core/model/DiscoveryStrategy.h"

namespace brimvale {

std::vector<RootSpec> DiscoveryStrategy::roots() const
{
    return std::visit(
        [](const auto &c) -> std::vector<RootSpec> {
            using Case = std::decay_t<decltype(c)>;
            // These two cases have no `roots` member, so the choice must be made at compile time
            // for the last branch to compile.
            if constexpr (std::is_same_v<Case, BuildFolders>)
                return {RootSpec::projectRoots()};
            else if constexpr (std::is_same_v<Case, SimulatorRuntimes>)
                return {RootSpec::absolute("/Library/Developer/CoreSimulator")};
            else
                return c.roots;
        },
        value);
}

} // namespace brimvale
