/*
 * Builds the record of a large file; name and dirPath are read from the stored url, which must
 * stay declared before them.
 */
#include "core/scan/LargeFileItem.h"

#include "core/text/ByteCountFormatter.h"

namespace brimvale {

LargeFileItem::LargeFileItem(Location file, std::int64_t bytes)
    : id(Uuid::random())
    , url(std::move(file))
    , size(bytes)
    , name(url.lastPathComponent())
    , dirPath(url.deletingLastPathComponent().path())
{ }

std::string LargeFileItem::formattedSize() const
{
    return formatByteCount(size);
}

} // namespace brimvale
