/*
 * Reads two fixed-width date texts into UTC seconds: an internet date with a zone, and a compact
 * local one such as 2024-05-01-093000. Both check the separators, take the numbers at fixed
 * positions with digits, and let Fields refuse values outside the calendar or the clock. They
 * differ in the zone: the first subtracts the written offset, the second leaves the conversion to
 * mktime and the machine's local zone. Any mismatch gives no value.
 */
#include "DateText.h"

#include <cerrno>
#include <ctime>

namespace brimvale {

namespace {

using namespace std::chrono;

// Exactly `count` ASCII digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count)
{
    // Checked once up front, so the loop can index without a test of its own.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Filled by position below, so the members must stay in the order from year to second.
struct Fields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    bool valid() const
    {
        // ok() knows the month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not. The
        // clock fields need no lower bound, since digits cannot yield a negative number.
        const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                  std::chrono::day(unsigned(day))};
        return date.ok() && hour <= 23 && minute <= 59 && second <= 59;
    }
};

} // namespace

std::optional<sys_seconds> parseInternetDateTime(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS is 19 characters; the zone follows.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2),
               second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const Fields fields{*year, *month, *day, *hour, *minute, *second};
    if (!fields.valid())
        return std::nullopt;

    int offsetMinutes = 0;
    // Fractions of a second end up here and are refused: `.5Z` is neither Z nor a signed offset of
    // six characters.
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
            return std::nullopt;
        const auto zoneHour = digits(zone, 1, 2), zoneMinute = digits(zone, 4, 2);
        if (!zoneHour || !zoneMinute || *zoneHour > 23 || *zoneMinute > 59)
            return std::nullopt;
        // Minutes ahead of UTC: -05:30 gives (5 * 60 + 30) * -1 = -330.
        offsetMinutes = (*zoneHour * 60 + *zoneMinute) * (zone[0] == '-' ? -1 : 1);
    }

    const sys_days date =
        year_month_day{std::chrono::year(fields.year), std::chrono::month(unsigned(fields.month)),
                       std::chrono::day(unsigned(fields.day))};
    // Local time minus its offset is UTC: 12:00:00+02:00 has an offset of 120 and gives 10:00:00.
    // The sum is on a time point, so 23:30:00-01:00 rolls over to 00:30:00 of the next day.
    return date + hours(fields.hour) + minutes(fields.minute) + seconds(fields.second)
        - minutes(offsetMinutes);
}

std::optional<sys_seconds> parseCompactLocalDateTime(std::string_view text)
{
    // The exact length rules out trailing text; the time has no separators, so its parts start at
    // 11, 13 and 15.
    if (text.size() != 17 || text[4] != '-' || text[7] != '-' || text[10] != '-')
        return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 13, 2),
               second = digits(text, 15, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const Fields fields{*year, *month, *day, *hour, *minute, *second};
    if (!fields.valid())
        return std::nullopt;

    std::tm local{};
    // tm counts years from 1900 and months from 0: May 2024 is stored as 124 and 4.
    local.tm_year = fields.year - 1900;
    local.tm_mon = fields.month - 1;
    local.tm_mday = fields.day;
    local.tm_hour = fields.hour;
    local.tm_min = fields.minute;
    local.tm_sec = fields.second;
    // The zone decides whether daylight saving time applies.
    local.tm_isdst = -1;
    // A successful mktime need not reset errno, so an old error left in it would make a real -1
    // look like a failure.
    errno = 0;
    const std::time_t when = std::mktime(&local);
    // -1 is also a real second, just before 1970 began in the local zone.
    if (when == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    return sys_seconds(seconds(when));
}

} // namespace brimvale
