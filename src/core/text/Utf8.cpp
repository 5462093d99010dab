/*
 * Decodes bytes as UTF-8 in three ways: repaired text, a yes-or-no check, and code points. Each
 * walks the input from the front and asks wellFormedLength about the sequence at its position, so
 * they agree on what is invalid and how far to skip. Empty input gives empty text, true and no
 * code points.
 */
#include "core/text/Utf8.h"

namespace brimvale {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The number of bytes of a well-formed sequence starting at `pos`, or 0 with `subpart` set to
// the length of the maximal subpart that has to be replaced.
std::size_t wellFormedLength(std::string_view bytes, std::size_t pos, std::size_t &subpart)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // checks.
    const auto at = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const unsigned char lead = at(pos);
    subpart = 1;
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte shuts out overlong forms (E0, F0), surrogates (ED) and values
        // above U+10FFFF (F4).
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }

    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= bytes.size())
            return 0;
        const unsigned char c = at(pos + i);
        // Only the second byte has a narrowed range.
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (c < lo || c > hi)
            return 0;
        // Counts the bytes accepted so far: E2 82 41 stops at 41 with subpart 2, so E2 82 becomes
        // one replacement and 41 is read afresh.
        subpart = i + 1;
    }
    return length;
}

} // namespace

std::string repairedUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t subpart = 0;
        const std::size_t length = wellFormedLength(bytes, pos, subpart);
        if (length > 0) {
            text.append(bytes.substr(pos, length));
            pos += length;
        } else {
            text.append(replacement);
            // At least 1 even for a bad lead byte, so the loop always advances.
            pos += subpart;
        }
    }
    return text;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t subpart = 0;
        const std::size_t length = wellFormedLength(bytes, pos, subpart);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::u32string codePoints(std::string_view bytes)
{
    std::u32string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t subpart = 0;
        const std::size_t length = wellFormedLength(bytes, pos, subpart);
        if (length == 0) {
            out.push_back(U'\uFFFD');
            pos += subpart;
            continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        // The shift leaves the lead's payload bits, 0x0F for three bytes: E2 82 AC gives 2, then
        // 0x82, then 0x20AC.
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(bytes[pos + i]) & 0x3F);
        out.push_back(value);
        pos += length;
    }
    return out;
}

} // namespace brimvale
