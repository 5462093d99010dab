/*
 * Cuts a folder name down to the text that should hold a version, by a required prefix or by its
 * last dash-separated piece, and leaves the rest to SemanticVersion::parse.
 */
#include "core/scan/VersionedName.h"

namespace brimvale::VersionedName {

namespace {

std::optional<SemanticVersion> afterPrefix(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return SemanticVersion::parse(name.substr(prefix.size()));
}

std::optional<SemanticVersion> lastPiece(std::string_view name)
{
    // Trailing dashes are skipped first: "tool-1.2--" ends at 8, the dash before that is at 4, and
    // "1.2" is parsed.
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] == '-')
        --end;
    // An empty name or one made of dashes stops here, which also keeps `end - 1` from wrapping.
    if (end == 0)
        return std::nullopt;
    const std::size_t dash = name.rfind('-', end - 1);
    const std::size_t begin = dash == std::string_view::npos ? 0 : dash + 1;
    return SemanticVersion::parse(name.substr(begin, end - begin));
}

} // namespace

std::optional<SemanticVersion> version(std::string_view of, const VersionPattern &pattern)
{
    if (const auto *prefixed = std::get_if<VersionPattern::Prefixed>(&pattern.value))
        return afterPrefix(of, prefixed->text);
    if (const auto *glued = std::get_if<VersionPattern::GluedToPrefix>(&pattern.value))
        return afterPrefix(of, glued->text);
    return lastPiece(of);
}

} // namespace brimvale::VersionedName
