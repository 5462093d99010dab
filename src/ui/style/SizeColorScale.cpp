/*
 * Picks the colour of the first limit the byte count is below, so exactly 100,000,000 bytes is
 * already yellow.
 */
#include "ui/style/SizeColorScale.h"

#include "ui/style/SystemColors.h"

namespace brimvale::SizeColorScale {

QColor color(qint64 bytes)
{
    if (bytes < 100'000'000)
        return SystemColors::secondaryLabel();
    if (bytes < 1'000'000'000)
        return SystemColors::yellow();
    if (bytes < 5'000'000'000)
        return SystemColors::orange();
    return SystemColors::red();
}

} // namespace brimvale::SizeColorScale
