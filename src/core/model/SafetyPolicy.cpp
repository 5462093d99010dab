/*
 * Judges locations by comparing their path texts with fixed lists of protected and user-content
 * entries and with a set of allowed roots. The constructor keeps lowercased copies of the home
 * path and the roots, so the checks of a single location need not lowercase them again.
 * Protection, membership in the roots, being a root and user content are separate questions, which
 * canScan, evaluate and canDelete combine. canScanBelow is a shortcut for deep walks and holds
 * only when the folder above has passed canScan.
 */
#include "core/model/SafetyPolicy.h"

namespace brimvale {

namespace {

// Both lowercased standardized path texts: `path` has strictly more components and
// starts with all of `ancestor`'s.
bool isLoweredDescendant(std::string_view path, std::string_view ancestor)
{
    // The size test rules out equal texts: "/a/b" is below "/a", but "/a" is not below itself.
    return path.size() > ancestor.size() && isSameOrBelow(path, ancestor);
}

// Whether `path` (a standardized path text from "/") has at most `count` components,
// looking no further than needed.
bool hasAtMostComponents(std::string_view path, std::size_t count)
{
    if (path == "/")
        return true;
    std::size_t seen = 0;
    // Counts slashes, one for each component: "/a/b/c" has three and passes a count of 3, while
    // the fourth slash of "/a/b/c/d" ends the search.
    for (std::size_t pos = 0; (pos = path.find('/', pos)) != std::string_view::npos; ++pos) {
        if (++seen > count)
            return false;
    }
    return true;
}

// The most components an entry of the absolute and of the home-relative lists has.
constexpr std::size_t longestListEntry = 3;

} // namespace

std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Entries here and in the lists below must be lower case, because they are compared with
// lowercased text; one with a capital letter would never match.
const std::set<std::string> &SafetyPolicy::protectedComponents()
{
    static const std::set<std::string> entries{".git", ".ssh", ".gnupg", "keychains",
                                               "mobile documents"};
    return entries;
}

const std::array<std::string_view, 8> &SafetyPolicy::protectedBundleSuffixes()
{
    static constexpr std::array<std::string_view, 8> entries{
        ".photoslibrary", ".musiclibrary", ".tvlibrary", ".aplibrary",
        ".imovielibrary", ".fcpbundle",    ".logicx",    ".band"};
    return entries;
}

const std::array<std::string_view, 10> &SafetyPolicy::protectedAbsolute()
{
    static constexpr std::array<std::string_view, 10> entries{"/system",
                                                              "/bin",
                                                              "/sbin",
                                                              "/usr/bin",
                                                              "/usr/lib",
                                                              "/usr/sbin",
                                                              "/private/var/db",
                                                              "/private/var/folders",
                                                              "/library/keychains",
                                                              "/volumes"};
    return entries;
}

// Entries have no leading slash; protectionReason adds it before comparing. The longest, such as
// library/application support/mobilesync, have three components. A longer entry here or in the
// absolute list needs longestListEntry raised too, or canScanBelow would miss it.
const std::array<std::string_view, 10> &SafetyPolicy::protectedHomeRelative()
{
    static constexpr std::array<std::string_view, 10> entries{
        "library/mail",
        "library/messages",
        "library/safari",
        "library/keychains",
        "library/mobile documents",
        "library/cloudstorage",
        "library/application support/mobilesync",
        "library/application support/addressbook",
        "library/calendars",
        "library/containers/com.apple.mail"};
    return entries;
}

// These entries do not affect scanning; they only make evaluate and canDelete ask for an explicit
// selection.
const std::array<std::string_view, 6> &SafetyPolicy::userContentHomeRelative()
{
    static constexpr std::array<std::string_view, 6> entries{"documents", "desktop", "downloads",
                                                             "pictures",  "movies",  "music"};
    return entries;
}

// The lowered home is built from m_home, not from the parameter, which has been moved from by
// then; m_home must therefore stay declared before m_homeLowered.
SafetyPolicy::SafetyPolicy(Location homeURL, std::vector<Location> allowedRoots)
    : m_home(std::move(homeURL))
    , m_roots(std::move(allowedRoots))
    , m_homeLowered(asciiLowercased(m_home.path()))
{
    // Entry i belongs to m_roots[i]; isWithinAllowedRoots reads both vectors with the same index.
    m_rootsLowered.reserve(m_roots.size());
    for (const Location &root : m_roots)
        m_rootsLowered.push_back(asciiLowercased(root.path()));
}

SafetyPolicy SafetyPolicy::standard(const PathContext &context, bool canScanOutsideHome)
{
    // A home of "/" would make the whole disk an allowed root.
    if (context.home.isRoot())
        return SafetyPolicy(context.home, {});

    std::vector<Location> roots{context.home};
    if (canScanOutsideHome) {
        roots.push_back(Location::fromPath("/Library/Developer", true));
        roots.push_back(Location::fromPath("/Library/Caches", true));
        roots.push_back(Location::fromPath("/Library/Logs", true));
    }
    SafetyPolicy policy(context.home, std::move(roots));
    // A picked folder unrelated to all the roots leaves none, and then no location passes
    // isWithinAllowedRoots.
    if (context.pickedRoot)
        return policy.intersected(*context.pickedRoot);
    return policy;
}

SafetyPolicy SafetyPolicy::intersected(const Location &scope) const
{
    std::vector<Location> roots;
    // With the roots /Users/a and /Library/Logs and the scope /Users/a/Code, the first root is
    // replaced by the scope and the second is dropped.
    for (const Location &root : m_roots) {
        if (isDescendant(root, scope) || root == scope)
            roots.push_back(root);
        else if (isDescendant(scope, root))
            roots.push_back(scope);
    }
    SafetyPolicy narrowed(m_home, std::move(roots));
    // Remembered so that anchor can tell a picked root from the others.
    narrowed.m_picked = scope;
    return narrowed;
}

std::vector<std::string> SafetyPolicy::components(const Location &location)
{
    return location.components();
}

bool SafetyPolicy::isDescendant(const Location &location, const Location &ancestor)
{
    return isLoweredDescendant(asciiLowercased(location.path()), asciiLowercased(ancestor.path()));
}

std::optional<std::string> SafetyPolicy::homeRelativeLowered(const std::string &loweredPath) const
{
    if (loweredPath == m_homeLowered)
        return std::string("/");
    if (!isLoweredDescendant(loweredPath, m_homeLowered))
        return std::nullopt;
    // With the home "/users/a", "/users/a/library/mail" becomes "/library/mail" by cutting the
    // prefix. Under a home of "/" the path already has that form, and cutting one character would
    // lose its leading slash.
    if (m_homeLowered == "/")
        return loweredPath;
    return loweredPath.substr(m_homeLowered.size());
}

// Looks at each component first, then at the absolute list, then at the home-relative one, and
// returns the first match. Because every component is tested, a .git folder at any depth also
// protects everything inside it.
std::optional<std::string> SafetyPolicy::protectionReason(const Location &location) const
{
    const std::string lowered = asciiLowercased(location.path());

    // Starts past the leading slash, so "/" has no component to test. In "/a/.git" the first round
    // takes "a" and moves pos to 3; the second finds no further slash and takes ".git" up to the
    // end.
    std::size_t pos = 1;
    while (pos < lowered.size()) {
        std::size_t next = lowered.find('/', pos);
        if (next == std::string::npos)
            next = lowered.size();
        const std::string_view component = std::string_view(lowered).substr(pos, next - pos);
        if (protectedComponents().count(std::string(component)) != 0)
            return std::string(component);
        for (std::string_view suffix : protectedBundleSuffixes()) {
            if (component.ends_with(suffix))
                return std::string(suffix);
        }
        pos = next + 1;
    }

    for (std::string_view entry : protectedAbsolute()) {
        if (isSameOrBelow(lowered, entry))
            return std::string(entry);
    }

    const std::optional<std::string> relative = homeRelativeLowered(lowered);
    if (!relative)
        return std::nullopt;
    for (std::string_view entry : protectedHomeRelative()) {
        if (isSameOrBelow(*relative, "/" + std::string(entry)))
            return std::string(entry);
    }
    return std::nullopt;
}

// The listed folder matches as well as its contents: Documents in the home folder and a file in it
// both give "documents".
std::optional<std::string> SafetyPolicy::userContentReason(const Location &location) const
{
    const std::optional<std::string> relative =
        homeRelativeLowered(asciiLowercased(location.path()));
    if (!relative)
        return std::nullopt;
    for (std::string_view entry : userContentHomeRelative()) {
        if (isSameOrBelow(*relative, "/" + std::string(entry)))
            return std::string(entry);
    }
    return std::nullopt;
}

bool SafetyPolicy::isWithinAllowedRoots(const Location &location) const
{
    const std::string lowered = asciiLowercased(location.path());
    for (std::size_t i = 0; i < m_roots.size(); ++i) {
        // The second test is needed because isLoweredDescendant leaves out the root itself.
        if (isLoweredDescendant(lowered, m_rootsLowered[i]) || location == m_roots[i])
            return true;
    }
    return false;
}

bool SafetyPolicy::isRoot(const Location &location) const
{
    for (const Location &root : m_roots) {
        if (location == root)
            return true;
    }
    return false;
}

bool SafetyPolicy::canScan(const Location &location) const
{
    return !isProtected(location) && isWithinAllowedRoots(location);
}

bool SafetyPolicy::canScanBelow(const Location &location) const
{
    // Near the top, where a list entry may start or end at the new component, in full.
    const std::string_view path = location.path();
    if (hasAtMostComponents(path, longestListEntry))
        return canScan(location);
    // The same limit counted from the home folder: with the home /Users/a, /Users/a/Library/Mail
    // has two components below it and is judged in full. A prefix ending inside a component, as in
    // /Users/ab, can at most lead to the full check, which still answers correctly.
    if (path.size() > m_home.path().size()
        && asciiLowercased(path.substr(0, m_home.path().size())) == m_homeLowered
        && hasAtMostComponents(path.substr(m_home.path().size()), longestListEntry))
        return canScan(location);

    // Deeper, only the last component can protect it; the folder above is within the roots,
    // and so is everything below it.
    const std::string last = asciiLowercased(path.substr(path.rfind('/') + 1));
    if (protectedComponents().count(last) != 0)
        return false;
    for (std::string_view suffix : protectedBundleSuffixes()) {
        if (std::string_view(last).ends_with(suffix))
            return false;
    }
    return true;
}

// The order decides which verdict wins. A protected path outside the roots is reported as
// protected, and a picked Documents folder, being a root, gives IsRoot rather than a request for
// explicit selection.
SafetyVerdict SafetyPolicy::evaluate(const Location &location) const
{
    if (std::optional<std::string> reason = protectionReason(location))
        return {SafetyVerdict::Protected{std::move(*reason)}};
    if (!isWithinAllowedRoots(location))
        return {SafetyVerdict::OutsideAllowedRoots{}};
    if (isRoot(location))
        return {SafetyVerdict::IsRoot{}};
    if (std::optional<std::string> reason = userContentReason(location))
        return {SafetyVerdict::RequiresExplicitSelection{std::move(*reason)}};
    return {SafetyVerdict::Allowed{}};
}

// Agrees with evaluate: true for Allowed, explicitSelection for RequiresExplicitSelection and
// false for the other three verdicts. A change to the checks in one must be made in the other as
// well.
bool SafetyPolicy::canDelete(const Location &location, bool explicitSelection) const
{
    if (isProtected(location) || !isWithinAllowedRoots(location) || isRoot(location))
        return false;
    if (userContentReason(location))
        return explicitSelection;
    return true;
}

// The first root in order that holds the location decides. With the home /Users/a, a root
// /Users/a/Code gives /Users/a, a picked root /Library/Caches/x gives /Library/Caches, and an
// unpicked /Library/Logs gives itself.
std::optional<Location> SafetyPolicy::anchor(const Location &location) const
{
    for (const Location &root : m_roots) {
        if (!isSameOrBelow(location.path(), root.path()))
            continue;
        if (isSameOrBelow(root.path(), m_home.path()))
            return m_home;
        // A picked "/" has no folder above it, so it serves as its own anchor.
        if (m_picked && root.path() == m_picked->path() && !root.isRoot())
            return root.deletingLastPathComponent();
        return root;
    }
    return std::nullopt;
}

} // namespace brimvale
