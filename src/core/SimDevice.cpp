/*
 * Derives two facts from a device's text fields: whether its state reads "booted" in any mix of
 * ASCII case, and which folder contains its data path.
 */
#include "SimDevice.h"

namespace brimvale {

bool SimDevice::isBooted() const
{
    constexpr std::string_view booted = "booted";
    if (state.size() != booted.size())
        return false;
    for (std::size_t i = 0; i < booted.size(); ++i) {
        char c = state[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != booted[i])
            return false;
    }
    return true;
}

std::optional<Location> SimDevice::deviceDirectory() const
{
    // Relative paths are refused; /a/b/data gives /a/b.
    if (!dataPath || dataPath->empty() || dataPath->front() != '/')
        return std::nullopt;
    return Location::fromPath(*dataPath).deletingLastPathComponent();
}

} // namespace brimvale
