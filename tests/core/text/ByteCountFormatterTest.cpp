/*
 * Pins how byte counts become text, from zero through both ends of the signed 64-bit range.
 */
#include "core/text/ByteCountFormatter.h"

#include <gtest/gtest.h>
#include <limits>

using namespace brimvale;

TEST(ByteCountFormatterTest, FileStyleDecimalUnits)
{
    // KB carry no decimals, MB up to one, GB and above up to two, and trailing zeros are dropped.
    // 1'250'000 is 1.25 MB, a tie that goes to the even 1.2, while 1.35 goes to 1.4. The smallest
    // value has no positive counterpart in 64 bits, so its sign cannot simply be flipped.
    const struct
    {
        std::int64_t bytes;
        const char *text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {2500, "2 KB"}, // halves round to even
        {999'499, "999 KB"},
        // Rounding up to 1000 KB moves to the next unit.
        {999'500, "1 MB"},
        {1'000'000, "1 MB"},
        {1'234'567, "1.2 MB"},
        {1'250'000, "1.2 MB"},
        {1'350'000, "1.4 MB"},
        {10'000'000, "10 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'100'000'000, "1.1 GB"},
        {1'015'000'001, "1.02 GB"},
        {1'005'000'000, "1 GB"},
        {12'345'678'901, "12.35 GB"},
        {1'000'000'000'000, "1 TB"},
        {4'500'000'000'000'000, "4.5 PB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
        {-1, "-1 byte"},
        {-1500, "-2 KB"},
        {std::numeric_limits<std::int64_t>::min(), "-9.22 EB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatByteCount(c.bytes), c.text) << c.bytes;
}
