/*
 * Checks two date parsers that return a UTC time in whole seconds or nothing: one for date-times
 * with an explicit offset, one for a compact form read in the local zone.
 */
#include "core/text/DateText.h"

#include "support/ZoneOverride.h"

#include <gtest/gtest.h>

using namespace brimvale;
using brimvale::testing::ZoneOverride;
using std::chrono::sys_seconds;

namespace {

sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss)
{
    using namespace std::chrono;
    return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

TEST(DateTextTest, InternetDateTimes)
{
    // The offset is subtracted to reach UTC: 12:34:56-05:00 becomes 17:34:56, and 00:30 at +01:00
    // on 1 January falls in the previous year. Near misses are refused rather than corrected, such
    // as 29 February 2023 or second 60.
    const std::vector<std::pair<std::string, std::optional<sys_seconds>>> cases{
        {"2024-01-15T12:34:56Z", utc(2024, 1, 15, 12, 34, 56)},
        {"2024-01-15T12:34:56-05:00", utc(2024, 1, 15, 17, 34, 56)},
        {"2024-01-01T00:30:00+01:00", utc(2023, 12, 31, 23, 30, 0)},
        {"2024-02-29T23:59:59Z", utc(2024, 2, 29, 23, 59, 59)},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-01-15T24:00:00Z", std::nullopt},
        {"2024-01-15T12:60:00Z", std::nullopt},
        {"2024-01-15T12:34:60Z", std::nullopt},
        {"2024-01-15T12:34:56.5Z", std::nullopt},
        {"2024-01-15T12:34:56", std::nullopt},
        {"2024-01-15T12:34:56z", std::nullopt},
        {"2024-01-15 12:34:56Z", std::nullopt},
        {"2024-01-15T12:34:56+0100", std::nullopt},
        {"2024-01-15T12:34:56+24:00", std::nullopt},
        {"2024-01-15T12:34:56Z ", std::nullopt},
        {"+2024-01-15T12:34:56Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parseInternetDateTime(text), expected) << text;
}

TEST(DateTextTest, CompactLocalDateTimes)
{
    // POSIX zone texts count hours west of Greenwich, so XYZ-3 is three hours ahead of UTC and
    // 12:34:56 local is 09:34:56 UTC.
    const ZoneOverride zone("XYZ-3");
    EXPECT_EQ(parseCompactLocalDateTime("2024-01-15-123456"), utc(2024, 1, 15, 9, 34, 56));
    // 02:59:59 local is second -1, the value mktime also returns for failure, so -1 alone must not
    // be taken as an error.
    EXPECT_EQ(parseCompactLocalDateTime("1970-01-01-025959"), utc(1969, 12, 31, 23, 59, 59))
        << "the second before 1970 is a time like any other";
    for (const char *bad : {"2024-13-15-123456", "2024-04-31-123456", "2024-01-15-123456Z",
                            "2024-01-15-12345", "2024-01-15T123456"})
        EXPECT_EQ(parseCompactLocalDateTime(bad), std::nullopt) << bad;
}

} // namespace
