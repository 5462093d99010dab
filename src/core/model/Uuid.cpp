/*
 * Makes identifiers from random bytes and converts them to and from hyphenated hexadecimal text.
 * Whatever toString prints, fromString reads back as an equal value.
 */
#include "core/model/Uuid.h"

#include "core/platform/Random.h"
#include "core/text/AsciiText.h"

namespace brimvale {

Uuid Uuid::random()
{
    Uuid id;
    platform::fillRandom(id.bytes.data(), id.bytes.size());
    // The high four bits become 4 and the low four stay random: 0xAB turns into 0x4B.
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    // The top two bits become binary 10, so 0xFF turns into 0xBF.
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::optional<Uuid> Uuid::fromString(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Uuid id;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        // The hyphens separate runs of even length, so a pair never straddles one, i + 1 stays
        // below 36 and exactly 16 bytes get filled.
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return id;
}

std::string Uuid::toString() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace brimvale
