/*
 * Fills a file entry with a random id and derives its name and folder from url, which must be
 * initialised before them because file has been moved from by then.
 */
#include "LargeFileItem.h"

namespace brimvale {

LargeFileItem::LargeFileItem(Location file, std::int64_t bytes)
    : id(Uuid::random())
    , url(std::move(file))
    , size(bytes)
    , name(url.lastPathComponent())
    , dirPath(url.deletingLastPathComponent().path())
{ }

} // namespace brimvale
