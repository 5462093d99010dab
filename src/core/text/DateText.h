#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace brimvale {

// An internet date-time with whole seconds and a zone: "2024-01-15T12:34:56Z" or
// "2024-01-15T12:34:56+01:00". Anything else, fractional seconds and impossible dates
// included, gives nothing.
std::optional<std::chrono::sys_seconds> parseInternetDateTime(std::string_view text);

// "2024-01-15-123456" (year, month, day, then hours, minutes and seconds without
// separators) as a time of the system's current time zone; impossible dates give nothing.
std::optional<std::chrono::sys_seconds> parseCompactLocalDateTime(std::string_view text);

} // namespace brimvale
