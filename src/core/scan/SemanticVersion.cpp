/*
 * Reads version numbers out of free text, compares them and hashes them. Parsing first finds the
 * longest dotted digit run at the leftmost digit, then cuts it at the dots and converts each
 * group. Matching and ordering share one helper that reads absent components as zero, so 1.2 and
 * 1.2.0 tie in both. The hash instead follows equality, which also looks at the component count
 * and the raw text.
 */
#include "core/scan/SemanticVersion.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace brimvale {

namespace {

// A plain range test ignores the locale and accepts negative char values, which std::isdigit does
// not.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The component at `index`, 0 past the end.
std::int64_t componentAt(const std::vector<std::int64_t> &components, std::size_t index)
{
    return index < components.size() ? components[index] : 0;
}

} // namespace

SemanticVersion::SemanticVersion(std::vector<std::int64_t> numbers, std::string text)
    : components(std::move(numbers))
    , raw(std::move(text))
{ }

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && !isDigit(text[begin]))
        ++begin;
    if (begin == text.size())
        return std::nullopt;

    std::size_t end = begin;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    // A dot belongs to the version only when digits follow it.
    while (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
        // Skips the dot and the digit just tested, so "1.2." ends as "1.2".
        end += 2;
        while (end < text.size() && isDigit(text[end]))
            ++end;
    }

    const std::string_view matched = text.substr(begin, end - begin);
    std::vector<std::int64_t> numbers;
    std::size_t pos = 0;
    // For "1.2", pos goes 0, 2, 4; the last group ends at the text's end, and stepping past it
    // stops the loop.
    while (pos <= matched.size()) {
        std::size_t dot = matched.find('.', pos);
        if (dot == std::string_view::npos)
            dot = matched.size();
        std::int64_t value = 0;
        const char *first = matched.data() + pos;
        const char *last = matched.data() + dot;
        const std::from_chars_result converted = std::from_chars(first, last, value);
        // Out of range: the piece is left out rather than clamped.
        if (converted.ec == std::errc() && converted.ptr == last)
            numbers.push_back(value);
        pos = dot + 1;
    }
    if (numbers.empty())
        return std::nullopt;
    // The raw text still holds any group left out: "1.99999999999999999999.3" gives components 1
    // and 3.
    return SemanticVersion(std::move(numbers), std::string(matched));
}

bool SemanticVersion::matches(const SemanticVersion &request) const
{
    const std::size_t count = std::max(components.size(), request.components.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (componentAt(components, i) != componentAt(request.components, i))
            return false;
    }
    return true;
}

bool operator<(const SemanticVersion &left, const SemanticVersion &right)
{
    const std::size_t count = std::max(left.components.size(), right.components.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t x = componentAt(left.components, i);
        const std::int64_t y = componentAt(right.components, i);
        if (x != y)
            return x < y;
    }
    // A tie must yield false, since sorting needs a strict order.
    return false;
}

} // namespace brimvale

std::size_t std::hash<brimvale::SemanticVersion>::operator()(
    const brimvale::SemanticVersion &version) const noexcept
{
    std::size_t h = std::hash<std::size_t>{}(version.components.size());
    const auto combine = [&h](std::size_t value) {
        h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    for (std::int64_t component : version.components)
        combine(std::hash<std::int64_t>{}(component));
    // "1.0" and "1.00" share their components but are unequal, so the text helps keep their hashes
    // apart.
    combine(std::hash<std::string>{}(version.raw));
    return h;
}
