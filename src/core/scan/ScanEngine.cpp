/*
 * Turns cleanup categories into findings, each with a size, a risk and the links its files share.
 * The constructor resolves the whole catalog once into a set of claimed root paths, and scan()
 * then hands a category to the method for its discovery strategy. The strategies that look at the
 * disk resolve their roots, put them to the safety policy, measure through measure() and gather
 * findings, warnings or a reason for being unavailable in one CategoryResult. sharingWalks() gives
 * a copy of the engine that holds a planned walk of the home folder; measure() and fileNameMatch()
 * ask it first and fall back to walks of their own. Nothing is removed here.
 */
#include "core/scan/ScanEngine.h"

#include "core/inventory/SimulatorInventory.h"
#include "core/walk/DescriptorBudget.h"
#include "core/removal/ContentClassifier.h"
#include "core/removal/FileRemover.h"
#include "core/model/LinkTally.h"
#include "core/scan/ProjectScanner.h"
#include "core/scan/VersionUsageDetector.h"
#include "core/scan/VersionedName.h"
#include "core/scan/VolumeProbe.h"
#include "core/text/AsciiText.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace brimvale {

namespace {

// 50 MiB (50 * 1,048,576), the least threshold containerThreshold() can return. It stays in force
// when the volume cannot be measured and counts as 0 bytes used.
constexpr std::int64_t containerFloor = 52428800;
// How deep versionedTail() lets the search for versions in use go below the project roots.
constexpr std::int64_t gradleSearchDepth = 6;

// The warning for what could not be read, as it is told for a root that cannot be listed.
std::string skipLine(const Location &entry, const FileError &error)
{
    return "skip " + entry.lastPathComponent() + ": " + error.description;
}

// An unreadable folder counts as empty without a word; one this process could not read for
// want of descriptors or memory would make a result short that a second scan would not:
// such a failure is told.
bool madeShortByTheProcess(const FileError &error)
{
    return platform::DescriptorBudget::isShortage(error.code) || error.code == ENOMEM;
}

// Compares the bytes an item frees by itself, not atMost(), so an item that frees space only
// together with its files' other links sorts among the smallest. Equal sizes keep the order in
// which they were found.
void sortLargestFirst(std::vector<Finding> &findings)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.bytes > b.bytes; });
}

// Nothing is there, as opposed to something that cannot be looked at.
bool isMissing(const FileError &error)
{
    // ENOTDIR belongs here because a path such as /a/file/x, where /a/file is a regular file,
    // names nothing either.
    return error.code == ENOENT || error.code == ENOTDIR;
}

// The C.UTF-8 character classes, made once; the global locale is never consulted, so
// another thread changing it cannot change a name.
locale_t utf8Classes()
{
    // A function-local static is initialised once even when several threads arrive together.
    // newlocale returns null when the locale is not available, so callers must test the result. It
    // is kept for the life of the process and not freed.
    static const locale_t classes = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return classes;
}

bool isUppercaseLetter(char32_t c)
{
    // ASCII is settled without the locale, so ordinary team identifiers are recognised even when
    // the locale could not be made. Without it, other characters count as not uppercase.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z';
    const locale_t classes = utf8Classes();
    return classes != nullptr && ::iswupper_l(static_cast<wint_t>(c), classes) != 0;
}

// A team identifier: exactly ten characters, all uppercase letters.
bool isTeamPrefix(std::string_view piece)
{
    // Counted in code points, not bytes: ten two-byte capitals are 20 bytes long and still pass
    // the length test.
    const std::u32string characters = codePoints(piece);
    return characters.size() == 10
        && std::all_of(characters.begin(), characters.end(), isUppercaseLetter);
}

// True for name pieces that say nothing about which app a container belongs to. The whole piece
// must match, in any case: "Shared" is generic, "sharednotes" is not.
bool isGenericWord(std::string_view piece)
{
    static constexpr std::string_view generic[] = {"com", "org",    "net",   "io",
                                                   "app", "shared", "group", "macos"};
    return std::any_of(std::begin(generic), std::end(generic),
                       [piece](std::string_view word) { return equalsIgnoringCase(piece, word); });
}

// The name of the folder holding `path`, from the path text alone.
std::string_view parentName(std::string_view path)
{
    // Traced for "/a/b/c.txt": the last slash is at 4, the parent is "/a/b", its last slash is at
    // 2, and the result is "b". For "b/c.txt" the parent "b" has no slash; rfind gives npos, npos
    // + 1 wraps to 0, and the whole of "b" is returned. The view points into the caller's text and
    // must not outlive it.
    const std::size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string_view::npos)
        return "/";
    const std::string_view parent = path.substr(0, slash);
    return parent.substr(parent.rfind('/') + 1);
}

// Depends on the template argument, so the static_assert that uses it fires only when that branch
// is instantiated. A strategy or root kind added without a branch of its own then stops the build
// instead of being ignored at run time.
template<class>
inline constexpr bool alwaysFalse = false;

} // namespace

ScanEngine::ScanEngine(SafetyPolicy policy, PathContext context, ScanCapabilities capabilities,
                       std::shared_ptr<const CommandExecuting> runner,
                       std::shared_ptr<const FileManager> fileManager,
                       const std::vector<CleanCategory> &catalog)
    : m_policy(std::move(policy))
    , m_context(std::move(context))
    , m_capabilities(capabilities)
    , m_runner(std::move(runner))
    , m_fileManager(std::move(fileManager))
{
    // Reads the members, not the parameters, which have been moved from by now. The home folder is
    // left out of the claims because it may be a category's root merely as the start of a search,
    // which does not make it that category's item.
    const std::unordered_set<std::string> ignoring{m_context.home.path()};
    m_claimedRoots = claimedRootPaths(catalog, ignoring, [this](const RootSpec &root) {
        return resolve(root, m_context, *m_fileManager);
    });
}

// Collects the paths that categories name as their roots, so that unclaimedSize() can keep a
// category that lists a parent folder from offering another category's root a second time. Roots
// that several categories share collapse into one entry.
std::unordered_set<std::string>
ScanEngine::claimedRootPaths(const std::vector<CleanCategory> &catalog,
                             const std::unordered_set<std::string> &ignoring,
                             const RootResolver &resolveRoot)
{
    std::unordered_set<std::string> claimed;
    for (const CleanCategory &category : catalog) {
        for (const RootSpec &root : category.roots()) {
            for (const Location &location : resolveRoot(root)) {
                const std::string &path = location.path();
                // The file system root, an empty path and the ignored paths are starting points,
                // not items a category could own.
                if (path == "/" || path.empty() || ignoring.count(path) != 0)
                    continue;
                claimed.insert(path);
            }
        }
    }
    return claimed;
}

// Turns one root description into places on disk: none, one or several. A place returned need not
// exist, and the policy has not been asked about it; both are left to the strategies. Static,
// because the constructor and resolveAll() pass in all it needs.
std::vector<Location> ScanEngine::resolve(const RootSpec &root, const PathContext &context,
                                          const FileManager &fileManager)
{
    return std::visit(
        [&](const auto &spec) -> std::vector<Location> {
            using Case = std::decay_t<decltype(spec)>;
            if constexpr (std::is_same_v<Case, RootSpec::Path>) {
                std::optional<Location> location = spec.spec.resolve(context);
                if (!location)
                    return {};
                return {std::move(*location)};
            } else if constexpr (std::is_same_v<Case, RootSpec::Glob>) {
                std::optional<Location> location = spec.spec.resolve(context);
                if (!location)
                    return {};
                const std::string pattern = location->lastPathComponent();
                // A pattern without a star is a plain path and is returned without listing its
                // parent, so it comes back even when nothing is there.
                if (pattern.find('*') == std::string::npos)
                    return {std::move(*location)};
                // Only the last component is expanded; a star further up is taken literally. A
                // parent that cannot be listed gives the same empty result as one without a match,
                // and no warning.
                const Result<std::vector<DirectoryEntry>, FileError> listed =
                    fileManager.contentsOfDirectory(location->deletingLastPathComponent());
                if (!listed)
                    return {};
                std::vector<Location> out;
                for (const DirectoryEntry &entry : listed.value()) {
                    if (matches(pattern, entry.url.lastPathComponent()))
                        out.push_back(entry.url);
                }
                return out;
            } else if constexpr (std::is_same_v<Case, RootSpec::TrashDirectory>) {
                // The file manager's own answer comes first; ".Trash" in the home folder stands in
                // when it has none.
                if (std::optional<Location> trash = fileManager.trashDirectory())
                    return {std::move(*trash)};
                return {appendingRelativePath(context.home, ".Trash")};
            } else if constexpr (std::is_same_v<Case, RootSpec::ProjectRoots>) {
                return context.projectRoots;
            } else {
                static_assert(alwaysFalse<Case>);
            }
        },
        root.value);
}

// Matches a name against a pattern in which each star stands for any run of characters, an empty
// one included. The pattern is cut at its stars and the pieces are looked for from left to right.
// "com.*.cache" gives "com." and ".cache"; for "com.example.cache" the first is the prefix,
// ".cache" is found in the rest "example.cache", and the name ends with it. The comparison is
// exact, with regard to case.
bool ScanEngine::matches(std::string_view glob, std::string_view name)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t star = glob.find('*', start);
        if (star == std::string_view::npos) {
            pieces.push_back(glob.substr(start));
            break;
        }
        pieces.push_back(glob.substr(start, star - start));
        start = star + 1;
    }
    // One piece means there was no star, so the whole name has to be equal. Below this point there
    // are at least two pieces.
    if (pieces.size() == 1)
        return name == glob;
    if (!name.starts_with(pieces.front()))
        return false;
    std::string_view rest = name.substr(pieces.front().size());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // Empty pieces come from a star at either end or from two in a row and ask for nothing.
        if (pieces[i].empty())
            continue;
        const std::size_t found = rest.find(pieces[i]);
        if (found == std::string_view::npos)
            return false;
        // What a piece matched is used up, so pieces cannot overlap: "ab*b" does not match "ab",
        // because after the prefix nothing is left to hold the "b". Taking the earliest place for
        // a piece leaves the most text for those after it.
        rest = rest.substr(found + pieces[i].size());
    }
    // The last piece must also close the name. "a*b" finds its "b" in "abc", yet the name goes on
    // after it and is turned down. A pattern ending in a star has an empty last piece and accepts
    // any ending.
    return pieces.back().empty() || name.ends_with(pieces.back());
}

// Picks a readable name out of a dotted container folder name. "group.com.example.shared" splits
// into group, com, example and shared; the leading "group" is dropped, "shared" is generic when
// read from the end, and "example" is returned. A leading team identifier is dropped in the same
// way.
std::string ScanEngine::containerDisplayName(const Location &folder)
{
    const std::string name = folder.lastPathComponent();
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos)
            dot = name.size();
        // Skips the empty pieces that leading, trailing or doubled dots would give. The views
        // point into `name`, which therefore has to stay unchanged until the function returns.
        if (dot > start)
            pieces.emplace_back(name.data() + start, dot - start);
        start = dot + 1;
    }
    if (!pieces.empty() && (pieces.front() == "group" || isTeamPrefix(pieces.front())))
        pieces.erase(pieces.begin());
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!isGenericWord(*piece))
            return std::string(*piece);
    }
    // Reached when each remaining piece is generic, as in "com.app", or when there is none: the
    // full folder name is better than an empty one.
    return name;
}

// The size from which bfsSized() offers a container: a share of the used space, but not below the
// floor. With 0.01 of 20,000,000,000 bytes used it is 200,000,000; with 0.01 of 1,000,000,000 the
// share of 10,000,000 is under the floor and 52,428,800 is returned.
std::int64_t ScanEngine::containerThreshold(double minFraction, std::int64_t usedBytes)
{
    const double product = minFraction * static_cast<double>(usedBytes);
    std::int64_t scaled = 0;
    // 2^63 is the first double beyond the range; NaN fails every comparison.
    if (product >= 9223372036854775808.0)
        scaled = std::numeric_limits<std::int64_t>::max();
    else if (product > 0)
        scaled = static_cast<std::int64_t>(product);
    // `scaled` is still 0 for a NaN, negative or zero product, so these end at the floor. The
    // range test has to come before the cast, because converting a double outside the range of the
    // integer is undefined.
    return std::max(containerFloor, scaled);
}

CategoryResult ScanEngine::scan(const CleanCategory &category, const WarningHandler &onWarning,
                                std::stop_token stop) const
{
    CategoryResult result(category.id);
    // Tested before any work: a category that needs a subprocess comes back with a reason and no
    // findings, which tells it apart from one that was scanned and found clean.
    if (category.requiresProcess() && !m_capabilities.allowsSubprocess) {
        result.unavailableReason = "requires helper tools";
        return result;
    }

    // Five strategies return their findings and get the result just to add warnings. Build folders
    // and simulator runtimes write into it directly, since they may also have to set the reason
    // for being unavailable. Only the name search is given onWarning.
    std::visit(
        [&](const auto &strategy) {
            using Case = std::decay_t<decltype(strategy)>;
            if constexpr (std::is_same_v<Case, DiscoveryStrategy::DirectoryContents>) {
                result.findings = directoryContents(category, strategy.roots, result, stop);
            } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::WholeDirectory>) {
                result.findings = wholeDirectories(category, strategy.roots, result, stop);
            } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::FileNameMatch>) {
                result.findings = fileNameMatch(category, strategy.roots, strategy.name,
                                                strategy.maxDepth, onWarning, result, stop);
            } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::BfsSized>) {
                result.findings =
                    bfsSized(category, strategy.roots, strategy.minFraction, result, stop);
            } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::VersionedTail>) {
                result.findings = versionedTail(category, strategy.roots, strategy.pattern,
                                                strategy.keep, result, stop);
            } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::BuildFolders>) {
                buildFolders(category, strategy.names, strategy.maxDepth, result, stop);
            } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::SimulatorRuntimes>) {
                simulatorRuntimes(category, result, stop);
            } else {
                static_assert(alwaysFalse<Case>);
            }
        },
        category.discovery.value);
    return result;
}

std::vector<Location> ScanEngine::resolveAll(const std::vector<RootSpec> &roots) const
{
    std::vector<Location> out;
    for (const RootSpec &root : roots) {
        std::vector<Location> resolved = resolve(root, m_context, *m_fileManager);
        out.insert(out.end(), std::make_move_iterator(resolved.begin()),
                   std::make_move_iterator(resolved.end()));
    }
    return out;
}

// Tells whether the root itself, or a step between the anchor and the root, is a symbolic link.
// ELOOP is the failure that means a link was met on the way.
bool ScanEngine::reachedWithoutLink(const Location &root, const Location &anchor) const
{
    const Result<FileAttributes, FileError> reached = m_fileManager->attributes(root, anchor);
    // Other failures count as "no link". A missing or unreadable root then fails in the listing
    // that follows, where the caller decides whether to report it.
    if (!reached)
        return reached.error().code != ELOOP;
    return reached.value().type != FileType::symbolicLink;
}

std::optional<Location> ScanEngine::walkAnchor(const Location &root) const
{
    // Nothing comes back in two cases, which callers treat alike: no allowed root holds this one,
    // or it is reached through a link. The anchor is handed on to listings and measurements, so
    // that they keep to the same rule.
    std::optional<Location> anchor = m_policy.anchor(root);
    if (!anchor || !reachedWithoutLink(root, *anchor))
        return std::nullopt;
    return anchor;
}

// The size of a listed entry, or nothing when it may not be offered: the policy refuses it, or it
// is itself the root of a category. The claim test compares exact paths and comes before
// measuring, which is the costly step.
std::optional<Footprint> ScanEngine::unclaimedSize(const Location &entry,
                                                   const std::optional<Location> &anchor,
                                                   CategoryResult &result,
                                                   std::stop_token stop) const
{
    if (!m_policy.canDelete(entry, false) || m_claimedRoots.count(entry.path()) != 0)
        return std::nullopt;
    return measure(entry, anchor, result, std::move(stop));
}

Footprint ScanEngine::measure(const Location &item, const std::optional<Location> &anchor,
                              CategoryResult &result, std::stop_token stop) const
{
    // Most unreadable entries simply count as empty. A failure for want of descriptors or memory
    // would understate the size, so that one is put into the warnings.
    const auto unreadable = [&result](const Location &entry, const FileError &error) {
        if (madeShortByTheProcess(error))
            result.warnings.push_back(skipLine(entry, error));
    };
    // The shared walk answers only for items it covers; an empty answer leads to a separate walk
    // of this item. Both get the same stop token and error handler.
    if (m_shared) {
        if (std::optional<Footprint> shared = m_shared->footprint(item, stop, unreadable))
            return std::move(*shared);
    }
    return FileRemover::footprint(item, *m_fileManager, anchor, std::move(stop), unreadable);
}

// Plans one walk of the home folder that serves several categories, and returns a copy of the
// engine that uses it. This engine is left as it is. A copy without a new plan is returned when
// the walk would not pay or home does not qualify, so callers can use the result in either case.
ScanEngine ScanEngine::sharingWalks(const std::vector<CleanCategory> &categories) const
{
    ScanEngine copy = *this;
    // One walk on one thread would take longer than the categories' walks side by side.
    if (m_fileManager->walkWorkers() < 2)
        return copy;
    const Location &home = m_context.home;
    // The name search's own rule for its root: reached from its allowed root without a link.
    const std::optional<Location> anchor = m_policy.anchor(home);
    // Home must be its own anchor. Were it merely a folder below another allowed root, or a link,
    // the shared walk would not start under the rules the separate walks keep to.
    if (!anchor || anchor->path() != home.path() || !reachedWithoutLink(home, *anchor))
        return copy;

    SharedHomeWalk::Plan plan;
    // Strictly below home: home itself as a root is served through the name search, and roots
    // elsewhere are left to walks of their own.
    const auto inHome = [&home](const Location &root) {
        return !root.isRoot() && isSameOrBelow(root.path(), home.path())
            && root.path() != home.path();
    };
    for (const CleanCategory &category : categories) {
        std::visit(
            [&](const auto &strategy) {
                using Case = std::decay_t<decltype(strategy)>;
                // These three strategies list a root and measure the entries directly in it, so
                // the walk has to keep a size per entry. WholeDirectory below needs one size for
                // the root.
                if constexpr (
                    std::is_same_v<
                        Case,
                        DiscoveryStrategy::
                            DirectoryContents> || std::is_same_v<Case, DiscoveryStrategy::BfsSized> || std::is_same_v<Case, DiscoveryStrategy::VersionedTail>) {
                    for (const Location &root : resolveAll(strategy.roots)) {
                        if (inHome(root))
                            plan.entryRoots.push_back(root);
                    }
                } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::WholeDirectory>) {
                    for (const Location &root : resolveAll(strategy.roots)) {
                        if (inHome(root))
                            plan.wholeRoots.push_back(root);
                    }
                } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::FileNameMatch>) {
                    const std::vector<Location> roots = resolveAll(strategy.roots);
                    // The plan has room for one name search, and the first category that starts
                    // from home alone takes it. fileNameMatch() compares name and depth with the
                    // plan, so another category's search still does its own walk.
                    if (!plan.nameSearch && roots.size() == 1
                        && roots.front().path() == home.path())
                        plan.nameSearch =
                            SharedHomeWalk::NameSearch{strategy.name, strategy.maxDepth};
                } else if constexpr (std::is_same_v<Case, DiscoveryStrategy::BuildFolders>) {
                    SharedHomeWalk::BuildSearch search{{}, strategy.names, strategy.maxDepth};
                    // The same scan test that buildFolders() applies, so the plan is not given
                    // roots which that method would pass over.
                    for (const Location &root : m_context.projectRoots) {
                        if (m_policy.canScan(root) && inHome(root))
                            search.roots.push_back(root);
                    }
                    if (!plan.buildSearch && !search.roots.empty())
                        plan.buildSearch = std::move(search);
                }
            },
            category.discovery.value);
    }
    // With nothing to share, a walk of the whole home folder would be wasted work.
    if (plan.entryRoots.empty() && plan.wholeRoots.empty() && !plan.nameSearch && !plan.buildSearch)
        return copy;
    copy.m_shared = std::make_shared<const SharedHomeWalk>(std::move(plan), m_policy, home, anchor,
                                                           m_fileManager);
    return copy;
}

// Lists a root for the strategies that choose among its entries. A root that is refused, reached
// through a link or unreadable gives nothing and no warning, unlike in directoryContents(). The
// anchor is returned too, because measuring the entries needs it.
std::optional<ScanEngine::ListedRoot> ScanEngine::listedRoot(const Location &root) const
{
    if (!m_policy.canScan(root))
        return std::nullopt;
    std::optional<Location> anchor = walkAnchor(root);
    if (!anchor)
        return std::nullopt;
    Result<std::vector<DirectoryEntry>, FileError> listed =
        m_fileManager->contentsOfDirectory(root, anchor);
    if (!listed)
        return std::nullopt;
    return ListedRoot{std::move(anchor), std::move(listed).value()};
}

// Offers each entry directly inside the roots as a finding of its own.
std::vector<Finding> ScanEngine::directoryContents(const CleanCategory &category,
                                                   const std::vector<RootSpec> &roots,
                                                   CategoryResult &result,
                                                   std::stop_token stop) const
{
    std::vector<Finding> findings;
    for (const Location &root : resolveAll(roots)) {
        if (stop.stop_requested())
            break;
        // Asked first and without an anchor, so that a folder that is simply not there is passed
        // over in silence. Were the policy asked first, a missing folder could be reported as not
        // permitted.
        const Result<FileAttributes, FileError> found = m_fileManager->attributes(root);
        if (!found && isMissing(found.error()))
            continue;
        std::optional<Location> anchor;
        if (m_policy.canScan(root))
            anchor = walkAnchor(root);
        if (!anchor) {
            result.warnings.push_back("skipped (not permitted): " + root.path());
            continue;
        }
        const Result<std::vector<DirectoryEntry>, FileError> listed =
            m_fileManager->contentsOfDirectory(root, anchor);
        if (!listed) {
            result.warnings.push_back(skipLine(root, listed.error()));
            continue;
        }
        for (const DirectoryEntry &entry : listed.value()) {
            if (stop.stop_requested())
                break;
            std::optional<Footprint> bytes = unclaimedSize(entry.url, anchor, result, stop);
            // atMost() also counts space that comes free only together with other links of the
            // same files. An entry whose own bytes are 0 can therefore pass, and its linkedFiles
            // are carried along to tell why.
            if (!bytes || bytes->atMost() <= 0)
                continue;
            findings.emplace_back(category.id, entry.url, entry.url.lastPathComponent(),
                                  bytes->bytes, category.risk, std::nullopt, std::nullopt);
            findings.back().linkedFiles = std::move(bytes->linkedFiles);
        }
    }
    sortLargestFirst(findings);
    return findings;
}

// Offers each root as one finding, so the test is the one for removal, not the one for scanning.
// The size comes from measure() and not from unclaimedSize(): the roots of a catalog category are
// in the claimed set themselves, and the claim test would drop every one of them.
std::vector<Finding> ScanEngine::wholeDirectories(const CleanCategory &category,
                                                  const std::vector<RootSpec> &roots,
                                                  CategoryResult &result,
                                                  std::stop_token stop) const
{
    std::vector<Finding> findings;
    for (const Location &root : resolveAll(roots)) {
        if (stop.stop_requested())
            break;
        if (!m_policy.canDelete(root, false))
            continue;
        const std::optional<Location> anchor = m_policy.anchor(root);
        if (!anchor)
            continue;
        // Exists, and is reached without a link (a link to a folder elsewhere is not that
        // folder).
        const Result<FileAttributes, FileError> reached = m_fileManager->attributes(root, anchor);
        if (!reached || reached.value().type == FileType::symbolicLink)
            continue;
        Footprint bytes = measure(root, anchor, result, stop);
        if (bytes.atMost() <= 0)
            continue;
        findings.emplace_back(category.id, root, root.lastPathComponent(), bytes.bytes,
                              category.risk, std::nullopt, std::nullopt);
        findings.back().linkedFiles = std::move(bytes.linkedFiles);
    }
    sortLargestFirst(findings);
    return findings;
}

std::vector<Finding> ScanEngine::fileNameMatch(const CleanCategory &category,
                                               const std::vector<RootSpec> &roots,
                                               const std::string &name, std::int64_t maxDepth,
                                               const WarningHandler &onWarning,
                                               CategoryResult &result, std::stop_token stop) const
{
    std::vector<Finding> findings;
    WalkOptions options;
    options.skipPackageDescendants = true;
    // Only a match needs its own size; everything else is told apart by the listing.
    options.lookAt = [&name](std::string_view entry) {
        return entry == name;
    };
    // Decided where the folders are listed, on the walk's threads. A folder of the searched
    // name is walked like any other and never offered: it may hold anything, and this
    // category removes without review.
    options.enter = [this, maxDepth](const WalkEntry &folder) {
        return folder.level <= maxDepth && m_policy.canScan(folder.location());
    };

    const auto visit = [&](const WalkEntry &entry) {
        // A folder at exactly maxDepth is still entered, so its children arrive one level deeper
        // and are turned away here. With maxDepth 3, a match at level 3 is offered and one at
        // level 4 is not.
        if (entry.level > maxDepth)
            return WalkAction::skipDescendants;
        // Anything but a folder has nothing below it, so the scan test would change nothing.
        if (entry.type != FileType::regular || entry.name() != name)
            return WalkAction::proceed;
        Location match = entry.location();
        if (!m_policy.canDelete(match, false))
            return WalkAction::proceed;
        // Matches all have the same file name, so the name of the folder holding them is put in
        // front to tell them apart.
        std::string displayName = std::string(parentName(entry.path)) + "/" + name;
        // A link whose file has other links frees it only with them.
        LinkTally links;
        // add() has to run before unmet() is read: it enters the match in the tally and gives the
        // bytes the match frees alone. The tally is new for each match, so links are not settled
        // between two findings here.
        findings.emplace_back(category.id, std::move(match), std::move(displayName),
                              links.add(entry), category.risk, std::nullopt, std::nullopt);
        findings.back().linkedFiles = links.unmet();
        return WalkAction::proceed;
    };
    const auto report = [&onWarning, &result](const Location &entry, const FileError &error) {
        // A caller with a handler hears of every unreadable entry, and nothing goes into the
        // result. Without one, only shortages of descriptors or memory are kept as warnings.
        if (onWarning)
            onWarning(skipLine(entry, error));
        else if (madeShortByTheProcess(error))
            result.warnings.push_back(skipLine(entry, error));
    };

    const std::vector<Location> resolved = resolveAll(roots);
    // The shared walk stands in only for the search it was planned for: home as the single root,
    // with the same name and depth, and no warning handler. When it has no matches to hand out (a
    // null pointer, not an empty list), the walk below runs as usual.
    if (m_shared && !onWarning && resolved.size() == 1
        && resolved.front().path() == m_context.home.path()) {
        const std::optional<SharedHomeWalk::NameSearch> &search = m_shared->plan().nameSearch;
        if (search && search->name == name && search->maxDepth == maxDepth) {
            if (const std::vector<SharedHomeWalk::Match> *matched =
                    m_shared->matches(stop, report)) {
                for (const SharedHomeWalk::Match &match : *matched) {
                    // Copied, not moved: the matches belong to the shared walk, which is const and
                    // may be asked again.
                    findings.emplace_back(category.id, match.url,
                                          std::string(parentName(match.url.path())) + "/" + name,
                                          match.bytes.bytes, category.risk, std::nullopt,
                                          std::nullopt);
                    findings.back().linkedFiles = match.bytes.linkedFiles;
                }
                return findings;
            }
        }
    }
    for (const Location &root : resolved) {
        if (stop.stop_requested())
            break;
        // The root is no candidate and is not tested: a home folder above a picked folder is
        // walked through to reach it. Below an allowed root the usual rule holds.
        const std::optional<Location> anchor = m_policy.anchor(root);
        if (anchor && !reachedWithoutLink(root, *anchor))
            continue;
        // A root that cannot be walked contributes nothing, silently.
        (void)m_fileManager->walk(root, options, visit, report, stop, anchor);
    }
    return findings;
}

// Offers the entries of container folders that are large enough to matter, with a readable name
// and a risk judged by their content. Sizes are compared before the content is classified, so
// small containers are not examined.
std::vector<Finding> ScanEngine::bfsSized(const CleanCategory &category,
                                          const std::vector<RootSpec> &roots, double minFraction,
                                          CategoryResult &result, std::stop_token stop) const
{
    // Measured once for all roots. A failed measurement counts as 0 bytes used and leaves the
    // floor as the threshold.
    const Result<VolumeSpace, FileError> volume = VolumeProbe::measureBoot(*m_fileManager);
    const std::int64_t threshold =
        containerThreshold(minFraction, volume ? volume.value().used() : 0);

    std::vector<Finding> findings;
    for (const Location &root : resolveAll(roots)) {
        if (stop.stop_requested())
            break;
        const std::optional<ListedRoot> listed = listedRoot(root);
        if (!listed)
            continue;
        const std::optional<Location> &anchor = listed->anchor;
        for (const DirectoryEntry &entry : listed->entries) {
            if (stop.stop_requested())
                break;
            std::optional<Footprint> bytes = unclaimedSize(entry.url, anchor, result, stop);
            if (!bytes || bytes->atMost() < threshold)
                continue;
            const ContentClassifier::Classification classified =
                ContentClassifier::classify(entry.url, category.risk, false, false, *m_fileManager);
            std::optional<std::string> detail;
            if (!classified.markers.empty()) {
                std::vector<std::string> raw;
                for (ContentMarker marker : classified.markers)
                    raw.emplace_back(rawValue(marker));
                // Sorted so that the text does not depend on the order in which the markers were
                // found: "b" and "a" are shown as "a, b".
                std::sort(raw.begin(), raw.end());
                std::string joined;
                for (const std::string &value : raw)
                    joined += (joined.empty() ? "" : ", ") + value;
                detail = std::move(joined);
            }
            findings.emplace_back(category.id, entry.url, containerDisplayName(entry.url),
                                  bytes->bytes, classified.risk, std::move(detail), std::nullopt);
            findings.back().linkedFiles = std::move(bytes->linkedFiles);
        }
    }
    sortLargestFirst(findings);
    return findings;
}

// Offers the versioned entries of each root that need not be kept. What to keep is worked out per
// root, either as the newest few or as the versions that projects use, and the other candidates
// are measured and offered.
std::vector<Finding> ScanEngine::versionedTail(const CleanCategory &category,
                                               const std::vector<RootSpec> &roots,
                                               const VersionPattern &pattern,
                                               const KeepPolicy &keep, CategoryResult &result,
                                               std::stop_token stop) const
{
    struct Candidate
    {
        // Points into listed->entries, so candidates must not outlive the listing of the current
        // root.
        const DirectoryEntry *entry;
        SemanticVersion version;
    };

    std::vector<Finding> findings;
    for (const Location &root : resolveAll(roots)) {
        if (stop.stop_requested())
            break;
        const std::optional<ListedRoot> listed = listedRoot(root);
        if (!listed)
            continue;
        const std::optional<Location> &anchor = listed->anchor;

        std::vector<Candidate> candidates;
        for (const DirectoryEntry &entry : listed->entries) {
            // An entry whose name does not fit the pattern is no candidate: it is not offered and
            // takes no part in choosing what to keep.
            if (std::optional<SemanticVersion> version =
                    VersionedName::version(entry.url.lastPathComponent(), pattern))
                candidates.push_back(Candidate{&entry, std::move(*version)});
        }
        if (candidates.empty())
            continue;

        std::vector<SemanticVersion> kept;
        if (const auto *latest = std::get_if<KeepPolicy::KeepLatest>(&keep.value)) {
            // At least one place, so a count of 0 or less still keeps the newest version. With a
            // count of 2 and versions 8.1, 8.4 and 8.2, the sorted list is cut to 8.4 and 8.2, and
            // 8.1 is offered.
            const auto places = static_cast<std::size_t>(std::max<std::int64_t>(latest->count, 1));
            std::vector<SemanticVersion> newestFirst;
            for (const Candidate &candidate : candidates)
                newestFirst.push_back(candidate.version);
            std::stable_sort(
                newestFirst.begin(), newestFirst.end(),
                [](const SemanticVersion &a, const SemanticVersion &b) { return a > b; });
            // The smaller of the two numbers keeps the iterator in range: a count of 5 with 3
            // candidates erases nothing.
            newestFirst.erase(
                newestFirst.begin()
                    + static_cast<std::ptrdiff_t>(std::min(places, newestFirst.size())),
                newestFirst.end());
            kept = std::move(newestFirst);
        } else {
            // A wrapper the search could not read for want of descriptors or memory may name
            // a version in use: nothing is offered then.
            std::vector<std::string> missed;
            const std::unordered_set<SemanticVersion> inUse =
                VersionUsageDetector::gradleVersionsInUse(
                    m_context.projectRoots, gradleSearchDepth, *m_fileManager, stop,
                    [&missed](const Location &entry, const FileError &error) {
                        if (madeShortByTheProcess(error))
                            missed.push_back(skipLine(entry, error));
                    });
            if (!missed.empty()) {
                result.warnings.insert(result.warnings.end(), missed.begin(), missed.end());
                result.warnings.push_back("not every project could be checked \u2014 withholding "
                                          + category.id.rawValue);
                continue;
            }
            // No version found in use is taken as a lack of evidence, not as proof that none is
            // needed. Going on would offer every candidate.
            if (inUse.empty()) {
                result.warnings.push_back("no project roots to check against \u2014 withholding "
                                          + category.id.rawValue);
                continue;
            }
            for (const Candidate &candidate : candidates) {
                const bool used =
                    std::any_of(inUse.begin(), inUse.end(), [&](const SemanticVersion &v) {
                        // Usage is judged with matches(), not equality. The candidate's own
                        // version goes into `kept`, so the exact comparison further down finds it
                        // again.
                        return candidate.version.matches(v);
                    });
                if (used)
                    kept.push_back(candidate.version);
            }
        }

        for (const Candidate &candidate : candidates) {
            // This also covers a stop during the search for versions in use. That search may have
            // ended before it saw them all, and a request once made stays set, so nothing is
            // offered on the strength of a partial answer.
            if (stop.stop_requested())
                break;
            // Compared by version, not by entry: two folders with the same kept version both stay.
            if (std::find(kept.begin(), kept.end(), candidate.version) != kept.end())
                continue;
            const Location &url = candidate.entry->url;
            if (!m_policy.canDelete(url, false))
                continue;
            Footprint bytes = measure(url, anchor, result, stop);
            if (bytes.atMost() <= 0)
                continue;
            findings.emplace_back(
                category.id, url, url.lastPathComponent(), bytes.bytes, category.risk,
                "version " + candidate.version.raw + " \u2014 not in use", std::nullopt);
            findings.back().linkedFiles = std::move(bytes.linkedFiles);
        }
    }
    sortLargestFirst(findings);
    return findings;
}

// Finds build folders below the project roots through ProjectScanner and turns each into a
// finding. The list arrives largest first, so it is not sorted again.
void ScanEngine::buildFolders(const CleanCategory &category, const std::set<std::string> &names,
                              std::int64_t maxDepth, CategoryResult &result,
                              std::stop_token stop) const
{
    std::vector<Location> roots;
    for (const Location &root : m_context.projectRoots) {
        if (!m_policy.canScan(root))
            continue;
        // Links are never followed, a project folder that is one included (a folder kept on
        // another disk, say): said once, so that its projects are not missed in silence.
        const Result<FileAttributes, FileError> looked = m_fileManager->attributes(root);
        // When the attributes cannot be read the root is kept, and the scanner's own listing meets
        // the failure and passes it to the error handler below.
        if (looked && looked.value().type == FileType::symbolicLink) {
            result.warnings.push_back("skip " + root.lastPathComponent()
                                      + ": is a symbolic link, not followed");
            continue;
        }
        roots.push_back(root);
    }
    if (roots.empty()) {
        result.unavailableReason = "no project folders configured";
        return;
    }
    // The policy goes along, so the scanner applies its scan and removal tests to the folders it
    // meets. Measuring comes back to measure(), which lets the shared walk answer here too. Both
    // callbacks add to the same result.
    const std::vector<BuildArtifact> artifacts = ProjectScanner::findBuildFolders(
        roots, names, maxDepth, m_policy, *m_fileManager, stop,
        [this, &stop, &result](const Location &folder, const std::optional<Location> &anchor) {
            return measure(folder, anchor, result, stop);
        },
        [&result](const Location &folder, const FileError &error) {
            if (madeShortByTheProcess(error))
                result.warnings.push_back(skipLine(folder, error));
        });
    for (const BuildArtifact &artifact : artifacts) {
        std::optional<std::string> detail;
        if (artifact.kind != ProjectKind::unknown)
            detail = std::string(rawValue(artifact.kind));
        // The name joins the project and the folder, such as "shop/build", since many projects
        // have folders of the same name. The last argument holds the project's path.
        result.findings.emplace_back(category.id, artifact.url,
                                     artifact.projectName + "/" + artifact.url.lastPathComponent(),
                                     artifact.bytes, category.risk, std::move(detail),
                                     artifact.projectURL.path());
        result.findings.back().linkedFiles = artifact.linkedFiles;
    }
}

// Lists the simulator runtimes the inventory calls orphaned. Unlike the other strategies it relies
// on a command, so a missing runner or a failed load makes the whole category unavailable instead
// of empty.
void ScanEngine::simulatorRuntimes(const CleanCategory &category, CategoryResult &result,
                                   std::stop_token stop) const
{
    if (!m_runner) {
        result.unavailableReason = "no command runner";
        return;
    }
    // The stop token is used for this call alone; turning the loaded runtimes into findings takes
    // no further look at it.
    const Result<SimulatorInventory, RunError> loaded = SimulatorInventory::load(*m_runner, stop);
    if (!loaded) {
        result.unavailableReason = "simctl failed: " + describe(loaded.error());
        return;
    }
    // The tool removes a runtime by its identifier and reports its size: nothing here is
    // looked at on disk.
    for (const SimulatorRuntime &runtime : loaded.value().orphanedRuntimes()) {
        // Only an absolute mount path names a place; anything else would name the working
        // folder.
        const std::string mountPath = runtime.mountPath && runtime.mountPath->starts_with('/')
            ? *runtime.mountPath
            : std::string("/");
        // The last argument holds the runtime's identifier, in the place where buildFolders() puts
        // the project path. The location is marked as a folder only for a path longer than "/"
        // that ends in a slash. Runtimes without a usable mount path all share the location "/",
        // so the location cannot serve to tell them apart.
        result.findings.emplace_back(
            category.id,
            Location::fromPath(mountPath, mountPath.size() > 1 && mountPath.back() == '/'),
            runtime.name, runtime.sizeBytes, category.risk, "no simulator uses it", runtime.id);
    }
}

} // namespace brimvale
