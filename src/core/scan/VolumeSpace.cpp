/*
 * Computes used space, giving 0 when the available figure exceeds the total.
 */
#include "core/scan/VolumeSpace.h"

#include <algorithm>

namespace brimvale {

std::int64_t VolumeSpace::used() const
{
    return std::max<std::int64_t>(totalCapacity - available(), 0);
}

} // namespace brimvale
