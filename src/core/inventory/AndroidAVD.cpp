#include "AndroidAVD.h"

#include "ByteCountFormatter.h"

namespace brimvale {

std::string AndroidAVD::formattedSize() const
{
    return formatByteCount(size);
}

} // namespace brimvale
