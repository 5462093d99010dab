/*
 * Reads two fixed date layouts into seconds of system time. Each parser checks the shape first,
 * because number() tests neither bounds nor digits, then reads the fields by offset and rejects
 * impossible values before calculating. The internet form subtracts its written offset, while the
 * compact form leaves the zone to mktime.
 */
#include "core/text/DateText.h"

#include "core/text/AsciiText.h"

#include <cerrno>
#include <ctime>

namespace brimvale {

namespace {

using namespace std::chrono;

// The digits at `at`, already known to be there.
int number(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

struct Fields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // Year, month and day at the start of `text`, the hours, minutes and seconds at the
    // offsets given.
    static Fields read(std::string_view text, std::size_t hourAt, std::size_t minuteAt,
                       std::size_t secondAt)
    {
        return Fields{number(text, 0, 4),        number(text, 5, 2),
                      number(text, 8, 2),        number(text, hourAt, 2),
                      number(text, minuteAt, 2), number(text, secondAt, 2)};
    }

    year_month_day date() const
    {
        return year_month_day{std::chrono::year(year), std::chrono::month(unsigned(month)),
                              std::chrono::day(unsigned(day))};
    }

    // The calendar check knows month lengths and leap years, so 2023-02-29 fails. A leap second
    // written as 60 is refused too.
    bool valid() const { return date().ok() && hour <= 23 && minute <= 59 && second <= 59; }
};

} // namespace

std::optional<sys_seconds> parseInternetDateTime(std::string_view text)
{
    // 19 characters of date and time and at least one of zone, so `zone[0]` and `zone.substr(1)`
    // below are within range.
    if (text.size() < 20 || !matchesShape(text.substr(0, 19), "dddd-dd-ddTdd:dd:dd"))
        return std::nullopt;
    const Fields fields = Fields::read(text, 11, 14, 17);
    if (!fields.valid())
        return std::nullopt;

    int offsetMinutes = 0;
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        if (!matchesShape(zone.substr(1), "dd:dd") || (zone[0] != '+' && zone[0] != '-'))
            return std::nullopt;
        const int zoneHour = number(zone, 1, 2), zoneMinute = number(zone, 4, 2);
        if (zoneHour > 23 || zoneMinute > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: "-03:30" gives -210. The offset is
        // subtracted below, so 12:34:56+01:00 becomes 11:34:56 in UTC.
        offsetMinutes = (zoneHour * 60 + zoneMinute) * (zone[0] == '-' ? -1 : 1);
    }
    return sys_days(fields.date()) + hours(fields.hour) + minutes(fields.minute)
        + seconds(fields.second) - minutes(offsetMinutes);
}

std::optional<sys_seconds> parseCompactLocalDateTime(std::string_view text)
{
    // The shape fixes the length as well, so text with anything after the seconds is refused.
    if (!matchesShape(text, "dddd-dd-dd-dddddd"))
        return std::nullopt;
    const Fields fields = Fields::read(text, 11, 13, 15);
    if (!fields.valid())
        return std::nullopt;

    std::tm local{};
    // std::tm counts years from 1900 and months from 0.
    local.tm_year = fields.year - 1900;
    local.tm_mon = fields.month - 1;
    local.tm_mday = fields.day;
    local.tm_hour = fields.hour;
    local.tm_min = fields.minute;
    local.tm_sec = fields.second;
    // The zone decides whether daylight saving time applies.
    local.tm_isdst = -1;
    // Cleared first, because an old error left in errno would make a real result of -1 look like a
    // failure below.
    errno = 0;
    const std::time_t when = std::mktime(&local);
    // -1 is also a real second, just before 1970 began in the local zone.
    if (when == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    return sys_seconds(seconds(when));
}

} // namespace brimvale
