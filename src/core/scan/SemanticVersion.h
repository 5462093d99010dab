#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// A dotted version number read out of a text. Equality includes the text that was read,
// while the order pads the shorter version with zeros and ignores that text: 1.0 and
// 1.0.0 are unequal, yet neither is less than the other. Sort with `<` only.
struct SemanticVersion
{
    std::vector<std::int64_t> components;
    // Exactly the text that was matched.
    std::string raw;

    // Both kept exactly as passed, unchecked.
    SemanticVersion(std::vector<std::int64_t> components, std::string raw);

    // The leftmost run of digits with dot-separated digit groups after it ("v1.2-beta3" gives
    // 1.2). Groups too long for 64 bits are left out; nothing when no group is left or the
    // text holds no digit.
    static std::optional<SemanticVersion> parse(std::string_view text);

    const std::string &description() const { return raw; }

    // Equal once the shorter is extended with zeros; the raw text plays no part.
    bool matches(const SemanticVersion &request) const;

    bool operator==(const SemanticVersion &) const = default;
};

bool operator<(const SemanticVersion &left, const SemanticVersion &right);
inline bool operator>(const SemanticVersion &left, const SemanticVersion &right)
{
    return right < left;
}
inline bool operator<=(const SemanticVersion &left, const SemanticVersion &right)
{
    return !(right < left);
}
inline bool operator>=(const SemanticVersion &left, const SemanticVersion &right)
{
    return !(left < right);
}

} // namespace brimvale

template<>
struct std::hash<brimvale::SemanticVersion>
{
    std::size_t operator()(const brimvale::SemanticVersion &version) const noexcept;
};
