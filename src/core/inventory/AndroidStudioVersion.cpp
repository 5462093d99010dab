/*
 * Turns a bundle's stored total, settings folder included, into display text.
 */
#include "core/inventory/AndroidStudioVersion.h"

#include "core/text/ByteCountFormatter.h"

namespace brimvale {

std::string AndroidStudioVersion::formattedSize() const
{
    return formatByteCount(totalSize);
}

} // namespace brimvale
