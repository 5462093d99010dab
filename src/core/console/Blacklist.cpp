/*
 * Decides which paths the console cleaner leaves alone. isBlocked makes the full check, from the
 * home folder through the forbidden relative paths to the forbidden words. isBlockedBelow relies
 * on the caller having found the folder above unblocked: deep in the tree it searches only the
 * tail of the path, and near the home folder it falls back on isBlocked.
 */
#include "core/console/Blacklist.h"

namespace brimvale::Blacklist {

const std::array<std::string_view, 5> &forbiddenRelativePaths()
{
    static constexpr std::array<std::string_view, 5> paths{
        "Library/Application Support", "Library/Developer", "Library/Mobile Documents",
        "Library/Containers", ".docker"};
    return paths;
}

const std::array<std::string_view, 4> &forbiddenSubstrings()
{
    static constexpr std::array<std::string_view, 4> words{"Xcode", "Docker", "iCloud",
                                                           "Caches/com.apple.Safari"};
    return words;
}

bool isBlocked(const Location &location, const Location &homeURL)
{
    const std::string_view path = location.path();
    const std::string_view home = homeURL.path();
    if (homeURL.isRoot())
        return true;
    // Whole components: /Users/bobby is not inside /Users/bob.
    if (!isSameOrBelow(path, home))
        return true;

    // Separators are stripped at both ends to give the form of the table's entries:
    // /Users/bob/.docker/ leaves ".docker".
    std::string_view rest = path.substr(home.size());
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    for (std::string_view entry : forbiddenRelativePaths()) {
        if (isSameOrBelow(rest, entry))
            return true;
    }
    for (std::string_view word : forbiddenSubstrings()) {
        if (path.find(word) != std::string_view::npos)
            return true;
    }
    return false;
}

bool isBlockedBelow(const Location &location, const Location &homeURL)
{
    const std::string_view path = location.path();
    const std::string_view home = homeURL.path();
    // Near the home folder, where a forbidden relative path may end at the new component,
    // in full.
    constexpr std::size_t deepestRelativeEntry = 2;
    // Counts the separators after the home folder, stopping at three: /Users/bob/Library/Caches/x
    // has three. The entries have at most two components, so from the third on a forbidden one
    // would already have blocked the folder above. An entry with more components needs a larger
    // limit.
    std::size_t below = 0;
    for (std::size_t pos = home.size(); pos < path.size() && below <= deepestRelativeEntry; ++pos)
        below += path[pos] == '/' ? 1 : 0;
    if (homeURL.isRoot() || below <= deepestRelativeEntry || !isSameOrBelow(path, home))
        return isBlocked(location, homeURL);

    const std::size_t folderLength = path.rfind('/');
    for (std::string_view word : forbiddenSubstrings()) {
        // The earliest start at which the word still touches the last separator. With that
        // separator at 20 and "Xcode", it is 21 - 5 = 16; a match starting sooner would lie wholly
        // in the folder's path, which is known to be unblocked. The 0 keeps the unsigned
        // subtraction from wrapping when the word is longer than that part.
        const std::size_t from =
            folderLength + 1 >= word.size() ? folderLength + 1 - word.size() : 0;
        if (path.find(word, from) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace brimvale::Blacklist
