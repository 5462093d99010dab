/*
 * Answers from the stored text of a device whether it runs and which folder holds its data.
 */
#include "core/inventory/SimDevice.h"

#include "core/text/AsciiText.h"

namespace brimvale {

bool SimDevice::isBooted() const
{
    return equalsIgnoringCase(state, "Booted");
}

std::optional<Location> SimDevice::deviceDirectory() const
{
    // The empty test must come before front(), which is undefined on an empty string.
    if (!dataPath || dataPath->empty() || dataPath->front() != '/')
        return std::nullopt;
    return Location::fromPath(*dataPath).deletingLastPathComponent();
}

} // namespace brimvale
