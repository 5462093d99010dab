#include "AndroidStudioVersion.h"

#include "ByteCountFormatter.h"

namespace brimvale {

std::string AndroidStudioVersion::formattedSize() const
{
    return formatByteCount(totalSize);
}

} // namespace brimvale
