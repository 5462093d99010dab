#pragma once

#include <string_view>

namespace brimvale {

// Small text tests on fixed ASCII words, the same in every locale.

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Without spaces and tabs at either end; line breaks stay.
inline std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit of either case; -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether `text` is of `shape` exactly: "d" stands for an ASCII digit, every other character
// for itself ("dddd-dd-dd").
inline bool matchesShape(std::string_view text, std::string_view shape)
{
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !isAsciiDigit(text[i]) : text[i] != shape[i])
            return false;
    }
    return true;
}

inline char asciiLowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` begins with `prefix`, ASCII letters compared in either case.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (asciiLowered(text[i]) != asciiLowered(prefix[i]))
            return false;
    }
    return true;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && startsWithIgnoringCase(a, b);
}

inline bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (startsWithIgnoringCase(text.substr(at), part))
            return true;
    }
    return false;
}

} // namespace brimvale
