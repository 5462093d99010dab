/*
 * Checks how a policy judges paths: which are protected, which need an explicit choice, which are
 * roots, and which lie outside. Policies are built either by SafetyPolicy::standard from a home
 * folder, an optional picked folder and a flag for system roots, or directly from a list of roots.
 * Verdicts are flattened to short texts by describe, so whole tables of paths can be compared row
 * by row. Two rules of comparison run through the cases: being inside a folder ignores letter case
 * and goes by whole components, while being the same as a root is exact.
 */
#include "core/model/SafetyPolicy.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace brimvale;

namespace {

// Made with the folder mark set, because a root equals a location only if path, letter case and
// folder mark all agree.
const Location home = Location::fromPath("/Users/u", true);

// The folder mark is off unless asked for, so loc("/Users/u") is not the same location as home.
// Cases that expect a root must pass true.
Location loc(const char *path, bool folder = false)
{
    return Location::fromPath(path, folder);
}

// With no arguments the only allowed root is the home folder. Setting outside adds the system
// roots, and a picked folder then narrows whatever roots there are.
SafetyPolicy standardPolicy(bool outside = false, std::optional<Location> picked = std::nullopt)
{
    return SafetyPolicy::standard(PathContext(home, std::move(picked), {}), outside);
}

// Gives each verdict a text that carries its reason where it has one, so a failed row shows both
// in one string. The last branch takes whatever alternative is left, so a new alternative in the
// variant needs its own branch or it will read as isRoot.
std::string describe(const SafetyVerdict &verdict)
{
    return std::visit(
        [](const auto &v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The choice is made at compile time for each alternative, so v.reason has to exist
            // only in the two types that carry a reason.
            if constexpr (std::is_same_v<V, SafetyVerdict::Protected>)
                return "protected(" + v.reason + ")";
            else if constexpr (std::is_same_v<V, SafetyVerdict::RequiresExplicitSelection>)
                return "requiresExplicitSelection(" + v.reason + ")";
            else if constexpr (std::is_same_v<V, SafetyVerdict::Allowed>)
                return "allowed";
            else if constexpr (std::is_same_v<V, SafetyVerdict::OutsideAllowedRoots>)
                return "outsideAllowedRoots";
            else
                return "isRoot";
        },
        verdict.value);
}

} // namespace

// The rows pin the order of the tests as well as their results. Protection comes before the check
// of the roots: /Library/Keychains lies outside the home folder and still gives
// protected(keychains). It also comes before user content: a .photoslibrary in Pictures is
// protected, while a.jpg beside it only requires explicit selection.
TEST(SafetyPolicyTest, VerdictsUnderTheStandardRoots)
{
    struct Case
    {
        const char *path;
        const char *verdict;
    };
    // A reason is the entry of the list in lower case, not the spelling in the path, so .GIT gives
    // protected(.git). Entries match whole components, which is why Mail matches but Mailbox does
    // not, and a bundle suffix must end its component, so x.photoslibraryold is allowed.
    const Case cases[] = {
        // Protected components win over everything, also over the home-relative list.
        {"/Users/u/Library/Keychains/login.keychain-db", "protected(keychains)"},
        {"/Users/u/Projects/app/.git/objects", "protected(.git)"},
        {"/Users/u/Projects/app/.GIT", "protected(.git)"},
        {"/Users/u/.ssh", "protected(.ssh)"},
        {"/Users/u/.gnupg/private", "protected(.gnupg)"},
        {"/Users/u/Library/Mobile Documents/x", "protected(mobile documents)"},
        {"/Users/u/Pictures/Photos Library.photoslibrary/db", "protected(.photoslibrary)"},
        {"/Users/u/Pictures/Old.PhotosLibrary", "protected(.photoslibrary)"},
        {"/Users/u/Music/x.musiclibrary", "protected(.musiclibrary)"},
        {"/Users/u/Movies/cut.fcpbundle/a", "protected(.fcpbundle)"},
        {"/Users/u/Music/song.band", "protected(.band)"},
        {"/Users/u/Music/Song.LOGICX", "protected(.logicx)"},
        // The absolute list, then the home-relative list.
        {"/System/Library", "protected(/system)"},
        {"/Volumes/Backup/x", "protected(/volumes)"},
        {"/usr/bin", "protected(/usr/bin)"},
        {"/private/var/folders/ab", "protected(/private/var/folders)"},
        {"/Library/Keychains", "protected(keychains)"}, // the component test comes first
        {"/private/var/db/x", "protected(/private/var/db)"},
        {"/Users/u/Library/Mail", "protected(library/mail)"},
        {"/Users/u/library/mail/V10", "protected(library/mail)"},
        {"/Users/u/Library/Messages/chat.db", "protected(library/messages)"},
        {"/Users/u/Library/Safari", "protected(library/safari)"},
        {"/Users/u/Library/CloudStorage/Drive", "protected(library/cloudstorage)"},
        {"/Users/u/Library/Application Support/MobileSync/Backup",
         "protected(library/application support/mobilesync)"},
        {"/Users/u/Library/Application Support/AddressBook",
         "protected(library/application support/addressbook)"},
        {"/Users/u/Library/Calendars", "protected(library/calendars)"},
        {"/Users/u/Library/Containers/com.apple.mail/Data",
         "protected(library/containers/com.apple.mail)"},
        {"/USERS/U/Library/Mail", "protected(library/mail)"},
        // Near misses.
        {"/Users/u/Library/Mailbox", "allowed"},
        {"/Users/u/Library/Containers/com.apple.mailx", "allowed"},
        {"/Users/u/Projects/app/.github", "allowed"},
        {"/Users/u/Projects/x.photoslibraryold", "allowed"},
        {"/Users/u/DocumentsOld", "allowed"},
        {"/Users/u/Library/Caches/Documents", "allowed"},
        {"/Users/u/Library/Caches", "allowed"},
        // User content.
        {"/Users/u/Documents", "requiresExplicitSelection(documents)"},
        {"/Users/u/Documents/report.pdf", "requiresExplicitSelection(documents)"},
        {"/Users/u/DESKTOP/a", "requiresExplicitSelection(desktop)"},
        {"/Users/u/Downloads/x.dmg", "requiresExplicitSelection(downloads)"},
        {"/Users/u/Pictures/a.jpg", "requiresExplicitSelection(pictures)"},
        {"/Users/u/Movies/a.mov", "requiresExplicitSelection(movies)"},
        {"/Users/u/Music/a.mp3", "requiresExplicitSelection(music)"},
        // Roots and outside.
        {"/Users/u", "isRoot"},
        {"/Users/U", "outsideAllowedRoots"},
        {"/Users/U/Library", "allowed"},
        {"/Users/other/Library", "outsideAllowedRoots"},
        {"/Users/uu/Library", "outsideAllowedRoots"},
        {"/usr/local/bin", "outsideAllowedRoots"},
        {"/usr/bintools", "outsideAllowedRoots"},
        {"/", "outsideAllowedRoots"},
        {"/Library/Caches/com.apple", "outsideAllowedRoots"},
    };
    // The system roots are left out here, so /Library/Caches/com.apple is expected to be outside.
    // A later test turns them on and expects the same path to be allowed.
    const SafetyPolicy policy = standardPolicy();
    for (const Case &c : cases) {
        // Only the home row gets the folder mark, without which it would not equal the root. The
        // string_view makes the comparison one of text, where two plain char pointers would
        // compare addresses.
        const bool folder = std::string_view(c.path) == "/Users/u";
        EXPECT_EQ(describe(policy.evaluate(loc(c.path, folder))), c.verdict) << c.path;
    }
}

TEST(SafetyPolicyTest, ProtectionReasons)
{
    const SafetyPolicy policy = standardPolicy();
    // The file-system root has no components that could match a list. /usr/local/bin and
    // /usr/bintools show that /usr/bin is matched as a run of whole components, not as a prefix of
    // the text.
    EXPECT_FALSE(policy.protectionReason(loc("/")));
    EXPECT_FALSE(policy.protectionReason(loc("/usr/local/bin")));
    EXPECT_FALSE(policy.protectionReason(loc("/usr/bintools")));
    EXPECT_EQ(policy.protectionReason(loc("/sbin")), "/sbin");
    // Outside the home folder the home-relative list does not apply.
    EXPECT_FALSE(policy.protectionReason(loc("/Users/other/Library/Mail")));
    // Protected component names count anywhere in the file system, unlike the home-relative list
    // just above, so another user's .ssh is protected too.
    EXPECT_TRUE(policy.isProtected(loc("/Users/other/.ssh")));
    // A location that differs from the home folder in case still has a home-relative path.
    EXPECT_EQ(policy.userContentReason(loc("/users/U/documents")), "documents");
    // The home folder itself has nothing below home to compare, so it is not user content.
    EXPECT_FALSE(policy.userContentReason(loc("/Users/u")));
    // The path begins with the text of the home folder but is not inside it. Cutting off the
    // prefix /Users/u by length would leave Documents and give a false match.
    EXPECT_FALSE(policy.userContentReason(loc("/Users/uDocuments")));
}

TEST(SafetyPolicyTest, SystemRootsWhenOutsideIsAllowed)
{
    const SafetyPolicy policy = standardPolicy(true);
    // The size is asserted, not just expected, because the next lines index the list up to 3. The
    // order is part of what is checked: home first, then the three system folders.
    ASSERT_EQ(policy.allowedRoots().size(), 4u);
    EXPECT_EQ(policy.allowedRoots()[0], home);
    EXPECT_EQ(policy.allowedRoots()[1].path(), "/Library/Developer");
    EXPECT_EQ(policy.allowedRoots()[2].path(), "/Library/Caches");
    EXPECT_EQ(policy.allowedRoots()[3].path(), "/Library/Logs");

    EXPECT_EQ(describe(policy.evaluate(loc("/Library/Caches/com.apple"))), "allowed");
    // Being inside a system root ignores letter case, as it does for the home folder.
    EXPECT_EQ(describe(policy.evaluate(loc("/library/caches/x"))), "allowed");
    // This needs the folder mark. A root is matched exactly, so the same path without the mark
    // would not give isRoot.
    EXPECT_EQ(describe(policy.evaluate(loc("/Library/Caches", true))), "isRoot");
    EXPECT_EQ(describe(policy.evaluate(loc("/Library/Keychains/x"))), "protected(keychains)");
    // /Library is not itself a root, only three folders in it are, so its other folders stay
    // outside.
    EXPECT_EQ(describe(policy.evaluate(loc("/Library/Preferences"))), "outsideAllowedRoots");
}

TEST(SafetyPolicyTest, ScanAndDeleteChecks)
{
    const SafetyPolicy policy = standardPolicy();
    const Location documents = loc("/Users/u/Documents", true);
    EXPECT_TRUE(policy.canScan(documents));
    // The second argument says whether the item was chosen explicitly. Documents gives
    // requiresExplicitSelection, so it may be scanned either way but deleted only when this is
    // true.
    EXPECT_FALSE(policy.canDelete(documents, false));
    EXPECT_TRUE(policy.canDelete(documents, true));

    EXPECT_TRUE(policy.canScan(home));
    // A root can be scanned but not deleted, and an explicit choice does not change that.
    EXPECT_FALSE(policy.canDelete(home, true));
    EXPECT_TRUE(policy.isRoot(home));
    // The verdict here is plain allowed, so no explicit choice is needed.
    EXPECT_TRUE(policy.canDelete(loc("/Users/u/Library"), false));

    EXPECT_FALSE(policy.canScan(loc("/Users/u/.ssh")));
    // Explicit choice lifts only the user content restriction. Protected paths stay refused with
    // it.
    EXPECT_FALSE(policy.canDelete(loc("/Users/u/.ssh/id"), true));
    EXPECT_FALSE(policy.canScan(loc("/tmp")));
}

TEST(SafetyPolicyTest, SameLocationIsExact)
{
    const SafetyPolicy policy = standardPolicy();
    // Letter case and the folder mark count for "the same"; neither form is then inside.
    EXPECT_FALSE(policy.isRoot(loc("/Users/U", true)));
    EXPECT_FALSE(policy.isWithinAllowedRoots(loc("/Users/U", true)));
    EXPECT_FALSE(policy.isRoot(loc("/Users/u", false)));
    EXPECT_FALSE(policy.isWithinAllowedRoots(loc("/Users/u", false)));
    // A differently marked home folder is not recognized as the root, so it must fail the test for
    // being inside as well. Otherwise it would pass as an ordinary item and could be deleted.
    EXPECT_FALSE(policy.canDelete(loc("/Users/u", false), true));
    EXPECT_TRUE(policy.isWithinAllowedRoots(loc("/USERS/U/x")));
}

TEST(SafetyPolicyTest, EmptyPolicyAdmitsNothing)
{
    // The home folder passed here serves for home-relative paths and is not a root by itself. With
    // an empty list of roots nothing may be scanned or deleted, not even below home.
    const SafetyPolicy policy(home, {});
    for (const char *path : {"/", "/Users/u", "/Users/u/Library/Caches/x", "/tmp/x"}) {
        EXPECT_FALSE(policy.isWithinAllowedRoots(loc(path))) << path;
        EXPECT_FALSE(policy.canScan(loc(path))) << path;
        EXPECT_FALSE(policy.canDelete(loc(path), true)) << path;
        EXPECT_FALSE(policy.isRoot(loc(path))) << path;
    }
}

TEST(SafetyPolicyTest, HomeAtFileSystemRootGivesNoRoots)
{
    for (bool outside : {false, true}) {
        // With the home folder at the top of the file system, a root there would hold every path.
        // The policy gets no roots at all instead, and the system roots are dropped too even when
        // outside is true.
        const SafetyPolicy policy =
            SafetyPolicy::standard(PathContext(Location(), std::nullopt, {}), outside);
        EXPECT_TRUE(policy.allowedRoots().empty());
        EXPECT_FALSE(policy.canScan(loc("/etc")));
        EXPECT_FALSE(policy.canDelete(loc("/home/u/.cache"), true));
        EXPECT_FALSE(policy.canDelete(loc("/Library/Caches/x"), true));
    }
    // A picked folder does not bring roots back: it can only narrow the roots there are, and here
    // there are none.
    const SafetyPolicy picked = SafetyPolicy::standard(
        PathContext(Location::fromPath("/", true), loc("/home/u/work", true), {}), true);
    EXPECT_TRUE(picked.allowedRoots().empty());
}

TEST(SafetyPolicyTest, StandardNarrowsToPickedFolder)
{
    struct Case
    {
        const char *picked;
        bool outside;
        std::vector<std::string> roots;
    };
    // A folder picked inside a root takes that root's place. A folder picked above roots keeps the
    // ones it holds, and one that does neither leaves an empty list. /Library/Caches/com.x shows
    // the effect of the flag: it counts only when the system roots are present to hold it.
    const Case cases[] = {
        {"/Users/u/Projects", false, {"/Users/u/Projects"}},
        {"/Users/u/Projects", true, {"/Users/u/Projects"}},
        {"/Library/Caches/com.x", true, {"/Library/Caches/com.x"}},
        {"/Library/Caches/com.x", false, {}},
        {"/opt/data", true, {}},
        {"/Users/other", false, {}},
        // A scope holding roots keeps them.
        {"/Library", true, {"/Library/Developer", "/Library/Caches", "/Library/Logs"}},
        {"/", true, {"/Users/u", "/Library/Developer", "/Library/Caches", "/Library/Logs"}},
        {"/Users/u", false, {"/Users/u"}},
    };
    for (const Case &c : cases) {
        const SafetyPolicy policy = standardPolicy(c.outside, loc(c.picked, true));
        std::vector<std::string> roots;
        for (const Location &root : policy.allowedRoots())
            roots.push_back(root.path());
        EXPECT_EQ(roots, c.roots) << c.picked << " outside=" << c.outside;
        // Narrowing the roots leaves the home folder as it was, so the home-relative lists still
        // apply under a picked folder.
        EXPECT_EQ(policy.homeURL(), home);
    }
    const SafetyPolicy inside = standardPolicy(false, loc("/Users/u/Projects", true));
    // The picked folder becomes the root, and the rest of the home folder, Library/Caches
    // included, falls outside.
    EXPECT_EQ(describe(inside.evaluate(loc("/Users/u/Projects", true))), "isRoot");
    EXPECT_EQ(describe(inside.evaluate(loc("/Users/u/Projects/a/build"))), "allowed");
    EXPECT_EQ(describe(inside.evaluate(loc("/Users/u/Library/Caches"))), "outsideAllowedRoots");
}

// Where link-free resolution starts: inside the home folder at the home folder, a picked
// folder included; a picked folder elsewhere from the folder holding it; a standard root
// from itself.
TEST(SafetyPolicyTest, AnchorsKeepPickedFoldersFromBeingFollowed)
{
    struct Case
    {
        const char *picked;
        const char *location;
        const char *anchor;
    };
    // A null picked means no picked folder, and a null anchor means none is expected. With
    // /Library/Caches/com.x picked the anchor is /Library/Caches, so com.x itself is still checked
    // for being a link. The last row is stricter than the verdicts: /Users/U/Library counts as
    // inside, yet gets no anchor because the letter case differs.
    const Case cases[] = {
        {nullptr, "/Users/u/Library/Caches/a", "/Users/u"},
        {nullptr, "/Library/Caches/a/b", "/Library/Caches"},
        {nullptr, "/Users/u", "/Users/u"},
        {"/Users/u/Downloads/big", "/Users/u/Downloads/big/x.iso", "/Users/u"},
        {"/Users/u/Downloads/big", "/Users/u/Downloads/big", "/Users/u"},
        {"/Library/Caches/com.x", "/Library/Caches/com.x/data", "/Library/Caches"},
        {"/Library", "/Library/Logs/old.log", "/Library/Logs"},
        {"/Users/u", "/Users/u/Desktop/a", "/Users/u"},
        {"/Users/u/Downloads/big", "/Users/u/Downloads/bigger", nullptr},
        {nullptr, "/Users/U/Library", nullptr},
    };
    for (const Case &c : cases) {
        const SafetyPolicy policy = standardPolicy(
            true, c.picked ? std::optional<Location>(loc(c.picked, true)) : std::nullopt);
        const std::optional<Location> anchor = policy.anchor(loc(c.location));
        if (c.anchor == nullptr)
            EXPECT_FALSE(anchor.has_value()) << c.location;
        else
            EXPECT_EQ(anchor.value_or(Location()).path(), c.anchor)
                << c.location << " picked " << (c.picked ? c.picked : "none");
    }
}

// Every tree four levels deep below the file-system root and below the home folder, made
// of names from each protected list in various letter case, then random deeper walks:
// below a folder that passes the scan test, the test told from the last component
// answers as the full one.
TEST(SafetyPolicyTest, ScanTestBelowAScannableFolderAnswersAsTheFullOne)
{
    const std::vector<std::string> names{"Library",
                                         "library",
                                         "Mail",
                                         "Application Support",
                                         "MobileSync",
                                         "Containers",
                                         "com.apple.MAIL",
                                         "private",
                                         "var",
                                         "Folders",
                                         "db",
                                         ".Git",
                                         "Keychains",
                                         "x.Band",
                                         "Documents",
                                         "a"};
    const SafetyPolicy policies[] = {
        standardPolicy(false),
        standardPolicy(true),
        standardPolicy(true, loc("/Users/u/Library", true)),
        SafetyPolicy(home, {loc("/", true)}),
    };
    for (const SafetyPolicy &policy : policies) {
        // A std::function, because the lambda has to call itself by name. It must return void,
        // since ASSERT_EQ leaves the function with a plain return.
        const std::function<void(const Location &, int)> below = [&](const Location &folder,
                                                                     int levels) {
            // canScanBelow is compared only for children of a folder that passes canScan. That is
            // its precondition, so the walk does not go below a folder that fails.
            if (levels == 0 || !policy.canScan(folder))
                return;
            for (const std::string &name : names) {
                const Location child = folder.appending(name, true);
                ASSERT_EQ(policy.canScanBelow(child), policy.canScan(child)) << child.path();
                below(child, levels - 1);
            }
        };
        // With 16 names and four levels this visits at most 16 + 256 + 4096 + 65536 = 69904
        // folders. It gets past the first check only for the policy whose root is "/".
        below(loc("/", true), 4);
        below(home, 4);

        // The fixed seed makes the walks the same on each run, so a failing path can be found
        // again.
        std::mt19937 random(20240601);
        for (int walk = 0; walk < 2000; ++walk) {
            Location folder = home;
            for (int depth = 0; depth < 9 && policy.canScan(folder); ++depth) {
                const Location child = folder.appending(names[random() % names.size()], true);
                ASSERT_EQ(policy.canScanBelow(child), policy.canScan(child)) << child.path();
                // The child is taken over even if it may not be scanned. The loop condition then
                // ends the walk before anything below it is compared.
                folder = child;
            }
        }
    }
}

TEST(SafetyPolicyTest, IntersectionKeepsRepeats)
{
    // The folder /a/b/c lies in both /a and /a/b, so each of them is replaced by it and it appears
    // twice, while /c drops out. Code that reads the roots must not take them to be distinct.
    const SafetyPolicy policy(home, {loc("/a", true), loc("/a/b", true), loc("/c", true)});
    const SafetyPolicy narrowed = policy.intersected(loc("/a/b/c", true));
    ASSERT_EQ(narrowed.allowedRoots().size(), 2u);
    EXPECT_EQ(narrowed.allowedRoots()[0], loc("/a/b/c", true));
    EXPECT_EQ(narrowed.allowedRoots()[1], loc("/a/b/c", true));
    EXPECT_TRUE(policy.intersected(loc("/d", true)).allowedRoots().empty());
}

TEST(SafetyPolicyTest, ComponentsHelper)
{
    // Dot-dot takes back the component before it and a trailing slash adds none, so Caches
    // disappears and x stays last.
    EXPECT_EQ(SafetyPolicy::components(loc("/Library/Caches/../Logs/x/")),
              (std::vector<std::string>{"Library", "Logs", "x"}));
    EXPECT_TRUE(SafetyPolicy::components(loc("/")).empty());
    EXPECT_TRUE(SafetyPolicy::isDescendant(loc("/A/b/c"), loc("/a/B")));
    // A folder is not its own descendant, which is why roots need a separate test for being the
    // same.
    EXPECT_FALSE(SafetyPolicy::isDescendant(loc("/a/b"), loc("/a/b")));
    EXPECT_FALSE(SafetyPolicy::isDescendant(loc("/a/bc"), loc("/a/b")));
    EXPECT_TRUE(SafetyPolicy::isDescendant(loc("/a"), loc("/")));
    EXPECT_FALSE(SafetyPolicy::isDescendant(loc("/"), loc("/")));
}

TEST(SafetyPolicyTest, FixedListsAsStored)
{
    // The sizes are pinned so that an entry added or lost by accident fails here. A deliberate
    // change to a list has to change its number too.
    EXPECT_EQ(SafetyPolicy::protectedComponents().size(), 5u);
    EXPECT_EQ(SafetyPolicy::protectedBundleSuffixes().size(), 8u);
    EXPECT_EQ(SafetyPolicy::protectedAbsolute().size(), 10u);
    EXPECT_EQ(SafetyPolicy::protectedHomeRelative().size(), 10u);
    EXPECT_EQ(SafetyPolicy::userContentHomeRelative().size(), 6u);
    // The entries are stored in lower case, the form in which the verdicts above expect their
    // reasons.
    for (std::string_view entry : SafetyPolicy::protectedAbsolute())
        EXPECT_EQ(asciiLowercased(entry), entry);
}
