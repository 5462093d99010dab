/*
 * Turns a virtual device's stored byte count into display text.
 */
#include "core/inventory/AndroidAVD.h"

#include "core/text/ByteCountFormatter.h"

namespace brimvale {

std::string AndroidAVD::formattedSize() const
{
    return formatByteCount(size);
}

} // namespace brimvale
