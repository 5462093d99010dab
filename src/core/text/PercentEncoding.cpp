/*
 * Converts between raw bytes and percent-escaped ASCII, byte by byte; decoding reverses encoding,
 * and also accepts lower-case hex digits and bare printable characters that encoding would escape.
 */
#include "core/text/PercentEncoding.h"

#include "core/text/AsciiText.h"

namespace brimvale {

std::string percentEncoded(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, 0xE9 would be negative and index outside the hex table; unsigned,
        // it gives "%E9".
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.'
            || byte == '~' || byte == '/';
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < 0x21 || c > 0x7E)
            return std::nullopt;
        if (c != '%') {
            out += c;
            continue;
        }
        // An escape cut short by the end of the text counts as a bad digit, so "%4" fails like
        // "%4G".
        const int high = i + 1 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, a "/"; the result can be any byte, zero included.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace brimvale
