/*
 * Formats byte counts in integer arithmetic alone, so no floating-point error can creep in.
 * formatByteCount() picks the unit, scaledRounded() turns the magnitude into a whole count of the
 * last digit shown, and formatScaled() puts the decimal point back.
 */
#include "core/text/ByteCountFormatter.h"

#include <array>
#include <string_view>

namespace brimvale {

namespace {

struct Unit
{
    std::string_view name;
    int fractionDigits;
};

// The order matters: each unit is 1000 times the one before, and the index moves in step with the
// divisor. A 64-bit count stays below 10 EB, so no larger unit is needed.
constexpr std::array<Unit, 6> units{Unit{"KB", 0}, Unit{"MB", 1}, Unit{"GB", 2},
                                    Unit{"TB", 2}, Unit{"PB", 2}, Unit{"EB", 2}};

constexpr std::uint64_t power10(int exponent)
{
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// magnitude / divisor rounded to `digits` fraction digits, half to even, as an integer
// count of 10^-digits. Exact: all figures stay within 64 bits.
std::uint64_t scaledRounded(std::uint64_t magnitude, std::uint64_t divisor, int digits)
{
    // divisor is a power of 1000 >= 1000 and digits <= 2, so divide first to stay in range.
    const std::uint64_t step = divisor / power10(digits);
    const std::uint64_t quotient = magnitude / step;
    const std::uint64_t remainder = magnitude % step;
    const std::uint64_t twice = remainder * 2;
    // 1250000 bytes in MB have a step of 100000, a quotient of 12 and a remainder of exactly half
    // a step; 12 is even, so it stays and "1.2 MB" is shown.
    if (twice > step || (twice == step && quotient % 2 == 1))
        return quotient + 1;
    return quotient;
}

std::string formatScaled(std::uint64_t scaled, int digits)
{
    const std::uint64_t unit = power10(digits);
    std::string text = std::to_string(scaled / unit);
    std::uint64_t fraction = scaled % unit;
    if (fraction == 0)
        return text;
    int shown = digits;
    // The fraction is not 0 here, so the loop ends at its last digit that counts.
    while (fraction % 10 == 0) {
        fraction /= 10;
        --shown;
    }
    std::string fractionText = std::to_string(fraction);
    text += '.';
    // Restores zeros lost in the conversion to a number: 1205 with two digits has the fraction 5,
    // which needs one zero to give "12.05".
    text.append(static_cast<std::size_t>(shown) - fractionText.size(), '0');
    text += fractionText;
    return text;
}

} // namespace

std::string formatByteCount(std::int64_t bytes)
{
    if (bytes == 0)
        return "Zero KB";
    const bool negative = bytes < 0;
    // Unsigned negation keeps INT64_MIN representable.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    const std::string sign = negative ? "-" : "";
    if (magnitude < 1000)
        return sign + std::to_string(magnitude) + (magnitude == 1 ? " byte" : " bytes");

    std::uint64_t divisor = 1000;
    std::size_t index = 0;
    while (index + 1 < units.size() && magnitude / divisor >= 1000) {
        divisor *= 1000;
        ++index;
    }
    std::uint64_t scaled = scaledRounded(magnitude, divisor, units[index].fractionDigits);
    // 999999 bytes round to 1000 KB, so the next unit is taken. Rounding starts again from the
    // magnitude, not from the rounded figure, and gives "1 MB".
    if (index + 1 < units.size() && scaled >= 1000 * power10(units[index].fractionDigits)) {
        divisor *= 1000;
        ++index;
        scaled = scaledRounded(magnitude, divisor, units[index].fractionDigits);
    }
    return sign + formatScaled(scaled, units[index].fractionDigits) + " "
        + std::string(units[index].name);
}

} // namespace brimvale
