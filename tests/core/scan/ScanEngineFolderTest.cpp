// The folder-contents, whole-folder and name-match strategies.
#include "core/platform/ForwardingFileManager.h"
#include "core/scan/ScanEngine.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::FailingFileManager;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::makeLink;

namespace {

// Adds two views of a scan's result to the shared fixture. sizes() drops the order, so a test can
// compare what was found and how large it is, while inListingOrder() keeps the file system's order
// for tests where the order itself is the point.
class ScanEngineFolderTest : public brimvale::testing::ScanEngineFixture
{
protected:
    // The sizes of the findings by path below the home folder.
    std::map<std::string, std::int64_t> sizes(const std::vector<Finding> &findings) const
    {
        // Keyed by path, so a finding returned twice would show up only once here. A test that
        // must catch duplicates has to compare relativePaths() instead.
        std::map<std::string, std::int64_t> out;
        // The cut removes the home path and the slash after it: with a home of "/h/u", four
        // characters, "/h/u/notes" becomes "notes". Findings have to lie below the home folder, as
        // the home folder itself would make substr throw.
        for (const Finding &finding : findings)
            out[finding.url.path().substr(home.home().size() + 1)] = finding.bytes;
        return out;
    }
    // The listed names of `folder` that are in `names`, in listing order.
    std::vector<std::string> inListingOrder(const std::string &folder,
                                            const std::vector<std::string> &names) const
    {
        std::vector<std::string> out;
        // The order is taken from the disk because a directory lists its entries in no fixed
        // order. Names that are not on the disk drop out silently, so a mistyped name makes the
        // expected list shorter and raises no error here.
        for (const std::string &name : fileSystemOrder(path(folder))) {
            if (std::find(names.begin(), names.end(), name) != names.end())
                out.push_back(folder + "/" + name);
        }
        return out;
    }
};

// A folder that the walk meets but may not enter.
class LockedFolderFileManager final : public ForwardingFileManager
{
public:
    // The name is matched against an entry's own name, so a folder called this is locked at
    // whatever depth the walk meets it.
    LockedFolderFileManager(FileManager &inner, std::string lockedName)
        : ForwardingFileManager(inner)
        , m_locked(std::move(lockedName))
    { }

    // Simulates the refusal by wrapping the visitor, not by changing modes on the disk, so the
    // outcome is the same for a user whom file modes do not stop, such as root.
    Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                 const WalkVisitor &visit, const WalkErrorHandler &onError,
                                 std::stop_token stop,
                                 const std::optional<Location> &anchor) const override
    {
        // Holds the caller's visitor and error handler by reference, so it is valid only while
        // this call runs.
        const WalkVisitor locking = [&](const WalkEntry &entry) {
            // The real visitor is asked first, so it still sees the folder itself. If it prunes
            // the folder, nothing tries to enter it and no error is raised.
            const WalkAction action = visit(entry);
            if (entry.type == FileType::directory && entry.name() == m_locked
                && action == WalkAction::proceed) {
                // Reports the error under the folder's own location. The engine's message takes
                // its name from there, as in "skip locked: Permission denied".
                onError(entry.location(), FileError::fromErrno(EACCES));
                // Without this the walk would go on into the folder after reporting it, and the
                // files inside would still be found.
                return WalkAction::skipDescendants;
            }
            return action;
        };
        // The original error handler is passed on as well, so genuine errors of the inner walk
        // reach the caller beside the simulated one.
        return inner().walk(root, options, locking, onError, std::move(stop), anchor);
    }

private:
    std::string m_locked;
};

// Gives the file a length without writing data, so its apparent size and its allocated size differ
// widely. It returns void because the ASSERT macros need that, and a failed ASSERT leaves only
// this helper: the calling test carries on.
void makeSparse(const std::string &file, off_t length)
{
    // O_TRUNC discards earlier content first, so no blocks from an older file remain under the new
    // length.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, length), 0);
    ::close(fd);
}

} // namespace

// The expected list is exact, so it also proves what is left out: the empty folder, the sparse
// file, the link and the CocoaPods folder.
TEST_F(ScanEngineFolderTest, ContentsOfferEachEntryOneLevelDownLargestFirst)
{
    // Two files at different depths show that an entry's size is the sum of its whole tree,
    // although only the top entry is offered.
    home.writeFile("Library/Caches/big/deep/deeper/file", 40000);
    home.writeFile("Library/Caches/big/top", 4096);
    // Three entries of the same size, two folders and a plain file. They tie, so their expected
    // order comes from the directory listing.
    home.writeFile("Library/Caches/same1/f", 8192);
    home.writeFile("Library/Caches/same2/f", 8192);
    home.writeFile("Library/Caches/same3.bin", 8192);
    // Hidden entries are offered too. At 100 bytes this one holds the least data of the entries
    // expected, so it comes last.
    home.writeFile("Library/Caches/.hidden/f", 100);
    home.makeFolder("Library/Caches/empty");
    // The length is 1048576 bytes, far above the 44096 bytes in "big". Measured by length it would
    // head the list; measured by allocated blocks it has nothing to offer.
    makeSparse(path("Library/Caches/sparse.bin"), 1 << 20);
    home.writeFile("Library/Caches/CocoaPods/Pods/spec", 4096);
    home.writeFile("elsewhere/huge", 100000);
    // The target is relative to the folder holding the link, so two steps up from Library/Caches
    // lead to the home folder. If the link were followed, its 100000 bytes would outrank "big".
    makeLink("../../elsewhere", path("Library/Caches/link"));

    // The expectation uses allocated sizes, not written ones. With blocks of 4096 bytes, 40000
    // bytes take up 40960, and the sum is 45056.
    const std::int64_t big = allocatedBytes(path("Library/Caches/big/deep/deeper/file"))
        + allocatedBytes(path("Library/Caches/big/top"));
    std::vector<std::string> expected{"Library/Caches/big"};
    for (const std::string &same :
         inListingOrder("Library/Caches", {"same1", "same2", "same3.bin"}))
        expected.push_back(same);
    expected.push_back("Library/Caches/.hidden");

    // The depth the strategy carries changes nothing: one level is examined.
    for (std::int64_t depth : {1, 3}) {
        // The risk passed here differs from what a lower setting would give, so the check on the
        // first finding shows that it is copied from the category.
        const CleanCategory caches = testCategory(
            DiscoveryStrategy::DirectoryContents{{RootSpec::home("Library/Caches")}, depth},
            RiskLevel::reviewRecommended);
        const CategoryResult result = engine().scan(caches);
        EXPECT_EQ(relativePaths(result.findings), expected) << depth;
        EXPECT_TRUE(result.warnings.empty());
        // ASSERT, not EXPECT, because front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(result.findings.empty());
        const Finding &first = result.findings.front();
        EXPECT_EQ(first.bytes, big);
        EXPECT_EQ(first.displayName, "big");
        EXPECT_EQ(first.categoryID, CategoryID("test.category"));
        EXPECT_EQ(first.risk, RiskLevel::reviewRecommended);
        EXPECT_FALSE(first.detail.has_value());
        EXPECT_FALSE(first.vendorID.has_value());
    }
    // The CocoaPods cache is the CocoaPods category's, found there only.
    const CategoryResult pods = engine().scan(catalogCategory(CategoryID::cocoapods()));
    EXPECT_EQ(relativePaths(pods.findings), std::vector<std::string>{"Library/Caches/CocoaPods"});
}

// Lists the home folder itself, where ordinary entries sit beside protected ones, and then a
// folder that is an allowed root while its neighbour is not.
TEST_F(ScanEngineFolderTest, ContentsNeverOfferProtectedUserOrRootEntries)
{
    home.writeFile("Documents/letter", 4096);
    home.writeFile("Desktop/photo", 4096);
    home.writeFile(".ssh/id", 4096);
    home.writeFile("notes/today", 4096);
    home.writeFile("Library/Caches/keep/data", 4096);
    home.writeFile("Library/Caches/other/data", 4096);

    const CategoryResult fromHome =
        engine().scan(testCategory(DiscoveryStrategy::DirectoryContents{{RootSpec::home("")}, 1}));
    // Only membership matters in this part, so the findings are looked up by name and their order
    // is ignored.
    const std::map<std::string, std::int64_t> offered = sizes(fromHome.findings);
    // The ordinary entries are checked as well, since a scan that found nothing would pass the
    // checks for the refused names.
    EXPECT_EQ(offered.count("notes"), 1u);
    EXPECT_EQ(offered.count("Library"), 1u);
    for (const char *refused : {"Documents", "Desktop", ".ssh"})
        EXPECT_EQ(offered.count(refused), 0u) << refused;

    // User content may be listed, never offered.
    const CategoryResult documents = engine().scan(
        testCategory(DiscoveryStrategy::DirectoryContents{{RootSpec::home("Documents")}, 1}));
    EXPECT_TRUE(documents.findings.empty());
    EXPECT_TRUE(documents.warnings.empty());

    // An entry that is itself an allowed root.
    const PathContext plain = context();
    // The home folder and Library/Caches/keep are both allowed roots. The two cache folders hold
    // files of the same size, so being a root is the only thing that sets "keep" apart from
    // "other".
    const ScanEngine nested(
        SafetyPolicy(homeLocation(), {homeLocation(), at("Library/Caches/keep", true)}), plain,
        ScanCapabilities::appStore(), nullptr, brimvale::testing::borrowed(files),
        CategoryCatalog::all());
    EXPECT_EQ(relativePaths(nested.scan(catalogCategory(CategoryID::cache())).findings),
              std::vector<std::string>{"Library/Caches/other"});
}

// Separates three outcomes for a contents root: a missing one is silent, a refused one warns with
// its full path, and one that cannot be listed warns with its last name and the system's text.
TEST_F(ScanEngineFolderTest, ContentsRootsThatAreNotWalkedSayWhy)
{
    home.writeFile("Library/Caches/app/data", 4096);
    home.writeFile("Library/Mail/box/mail", 4096);
    home.writeFile("real/Logs/app.log", 4096);
    // Here the root itself is the link. The link made next covers the other case, where the last
    // folder is real but a folder above it is a link.
    makeLink(path("real/Logs"), path("Library/Logs"));
    makeLink(path("real"), path("linked"));
    home.writeFile("plainfile", 10);
    const auto scanContents = [&](const ScanEngine &scanner, const char *relative) {
        return scanner.scan(
            testCategory(DiscoveryStrategy::DirectoryContents{{RootSpec::home(relative)}, 1}));
    };
    // Demands exactly one warning and no unavailable reason: a root that was skipped does not make
    // the whole category unavailable.
    const auto expectOnlyWarning = [](const CategoryResult &result, const std::string &warning) {
        EXPECT_TRUE(result.findings.empty());
        EXPECT_EQ(result.warnings, std::vector<std::string>{warning});
        EXPECT_FALSE(result.unavailableReason.has_value());
    };

    // Missing: nothing at all.
    const CategoryResult missing = scanContents(engine(), "Library/Nothing");
    EXPECT_TRUE(missing.findings.empty());
    EXPECT_TRUE(missing.warnings.empty());

    // Protected, outside the allowed roots, a link, or reached through one.
    expectOnlyWarning(scanContents(engine(), "Library/Mail"),
                      "skipped (not permitted): " + path("Library/Mail"));
    // The only allowed root lies below the category's root. Library/Caches is therefore outside
    // the allowed roots, although the folder within it is allowed.
    const ScanEngine narrowed = engine(files, context({}, at("Library/Caches/app", true)));
    expectOnlyWarning(narrowed.scan(catalogCategory(CategoryID::cache())),
                      "skipped (not permitted): " + path("Library/Caches"));
    expectOnlyWarning(engine().scan(catalogCategory(CategoryID::logs())),
                      "skipped (not permitted): " + path("Library/Logs"));
    expectOnlyWarning(scanContents(engine(), "linked/Logs"),
                      "skipped (not permitted): " + path("linked/Logs"));

    // Cannot be listed: the system's description, which the Clean screen reads.
    expectOnlyWarning(scanContents(engine(), "plainfile"), "skip plainfile: Not a directory");
    home.writeFile(".local/share/Trash/files/old/x", 4096);
    FailingFileManager refusing(files);
    // Only the listing of the Trash folder is set to fail. The last check scans through the plain
    // file manager, to show that the refusal alone kept the entry out.
    refusing.fail(FailingFileManager::Operation::contentsOfDirectory, EACCES,
                  files.trashDirectory());
    expectOnlyWarning(engine(refusing, context()).scan(catalogCategory(CategoryID::trash())),
                      "skip files: Permission denied");
    // Readable, the same Trash offers its entry.
    EXPECT_EQ(relativePaths(engine().scan(catalogCategory(CategoryID::trash())).findings),
              std::vector<std::string>{".local/share/Trash/files/old"});
}

// Each root is offered as one item or not at all. The result is silent in each case here, unlike
// the contents strategy, which warns about a refused root.
TEST_F(ScanEngineFolderTest, WholeFoldersAreOfferedAsOneItemSilently)
{
    home.writeFile("Library/Developer/Xcode/DerivedData/App-abc/Build/obj", 8192);
    home.writeFile("Library/Developer/Xcode/DerivedData/Other/index", 4096);
    home.writeFile("small/x", 4096);
    home.writeFile("large/a/b/c", 40000);
    home.makeFolder("empty");
    home.writeFile("Documents/stuff/x", 4096);
    home.writeFile(".ssh/keys/x", 4096);
    // A target too long to live in the link's inode gives the link a block of its own.
    std::string longTarget;
    // Forty rounds of "./" add 80 characters without changing where the path leads, so the link
    // still resolves to "large".
    for (int i = 0; i < 40; ++i)
        longTarget += "./";
    makeLink(longTarget + "large", path("linkToLarge"));
    // Guards the test's own premise: if the link took up no space, its size alone could keep it
    // out, and the check below would say nothing about links.
    ASSERT_GT(allocatedBytes(path("linkToLarge")), 0);
    // Makes small/viaLink/b a real folder that can be reached only through a link, for the list of
    // roots below.
    makeLink(path("large/a"), path("small/viaLink"));

    // Two project folders, one finding: the folder is offered whole, with the allocated sizes of
    // both files added up.
    const CategoryResult derived = engine().scan(catalogCategory(CategoryID::derivedData()));
    ASSERT_EQ(relativePaths(derived.findings),
              std::vector<std::string>{"Library/Developer/Xcode/DerivedData"});
    EXPECT_EQ(derived.findings[0].displayName, "DerivedData");
    EXPECT_EQ(derived.findings[0].bytes,
              allocatedBytes(path("Library/Developer/Xcode/DerivedData/App-abc/Build/obj"))
                  + allocatedBytes(path("Library/Developer/Xcode/DerivedData/Other/index")));

    // Seven of the nine roots must drop out: one is missing, one is empty, two lie in protected
    // places, one is a link, one is reached through a link, and "" is the home folder itself.
    std::vector<RootSpec> roots;
    for (const char *relative : {"small", "missing", "empty", "Documents/stuff", ".ssh/keys",
                                 "linkToLarge", "small/viaLink/b", "large", ""})
        roots.push_back(RootSpec::home(relative));
    const CategoryResult result =
        engine().scan(testCategory(DiscoveryStrategy::WholeDirectory{roots}));
    // "small" was given before "large", so this order shows that the findings are sorted by size
    // and not kept in root order.
    EXPECT_EQ(relativePaths(result.findings), (std::vector<std::string>{"large", "small"}));
    EXPECT_TRUE(result.warnings.empty());

    // A root outside the allowed roots is passed over without a word.
    const ScanEngine narrowed = engine(files, context({}, at("small", true)));
    // Both roots exist and were offered above by an engine with wider roots, so only the narrowed
    // allowed roots can explain the empty result.
    const CategoryResult outside = narrowed.scan(testCategory(DiscoveryStrategy::WholeDirectory{
        {RootSpec::home("large"), RootSpec::home("Library/Developer/Xcode/DerivedData")}}));
    EXPECT_TRUE(outside.findings.empty());
    EXPECT_TRUE(outside.warnings.empty());
}

// Covers both limits of the name match: how deep it goes, and which entries carrying the right
// name still do not count.
TEST_F(ScanEngineFolderTest, NameMatchFindsRegularFilesDownToTheMaximumDepth)
{
    home.writeFile(".DS_Store", 4096);
    // An empty file is still a match and is reported with 0 bytes, whereas the folder strategies
    // leave out an empty folder.
    home.writeFile("a/.DS_Store", 0);
    home.writeFile("a/b/.DS_Store", 8192);
    std::string level12;
    // Builds eleven folders, d1 to d11, so the file placed in the last one is twelve levels below
    // the home folder. The next file, inside d12, is at level thirteen and must not be found.
    for (int i = 1; i <= 11; ++i)
        level12 += "d" + std::to_string(i) + "/";
    home.writeFile(level12 + ".DS_Store", 100);
    home.writeFile(level12 + "d12/.DS_Store", 100);
    // This and the next three files have the right name but lie inside an app bundle, a .git
    // folder or a protected folder, so none of them is expected.
    home.writeFile("Tool.app/Contents/.DS_Store", 100);
    home.writeFile("proj/.git/.DS_Store", 100);
    home.writeFile("Documents/sub/.DS_Store", 100);
    home.writeFile("Library/Mail/.DS_Store", 100);
    // A folder may carry the searched name too. It is not offered itself, but it is walked, and
    // the file inside it is found.
    home.writeFile("odd/.DS_Store/.DS_Store", 100);
    // Differs only in letter case, and is not expected: the name has to match exactly.
    home.writeFile("e/.ds_store", 100);
    home.makeFolder("c");
    // A link with the right name is no regular file. Following it would report the bytes of
    // a/b/.DS_Store twice.
    makeLink(path("a/b/.DS_Store"), path("c/.DS_Store"));

    std::vector<std::string> warnings;
    const CategoryResult result =
        engine().scan(catalogCategory(CategoryID::dsstore()),
                      [&warnings](const std::string &warning) { warnings.push_back(warning); });
    // Matches come in walk order, which depends on the disk, so they are compared as a map.
    const std::map<std::string, std::int64_t> found = sizes(result.findings);
    const std::map<std::string, std::int64_t> expected{
        {".DS_Store", allocatedBytes(path(".DS_Store"))},
        {"a/.DS_Store", 0},
        {"a/b/.DS_Store", allocatedBytes(path("a/b/.DS_Store"))},
        {level12 + ".DS_Store", allocatedBytes(path(level12 + ".DS_Store"))},
        {"odd/.DS_Store/.DS_Store", allocatedBytes(path("odd/.DS_Store/.DS_Store"))},
    };
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(result.warnings.empty());

    // A display name is the parent folder's name and the file name. For a file directly in the
    // home folder the parent is the home folder, whose name is known only when the test runs.
    const std::string homeName = homeLocation().lastPathComponent();
    for (const Finding &finding : result.findings) {
        const std::string relative = finding.url.path().substr(home.home().size() + 1);
        const std::map<std::string, std::string> displayNames{
            {".DS_Store", homeName + "/.DS_Store"},
            {"a/b/.DS_Store", "b/.DS_Store"},
            {"odd/.DS_Store/.DS_Store", ".DS_Store/.DS_Store"}};
        // Names are checked for the listed paths only. The count comes first because at() throws
        // for a path that is not in the map.
        if (displayNames.count(relative) != 0) {
            EXPECT_EQ(finding.displayName, displayNames.at(relative));
        }
        EXPECT_EQ(finding.risk, RiskLevel::safeAuto);
    }

    // A smaller maximum depth prunes sooner.
    const CategoryResult shallow = engine().scan(
        testCategory(DiscoveryStrategy::FileNameMatch{{RootSpec::home("")}, ".DS_Store", 2}));
    // With a maximum of 2, a/.DS_Store at level two stays, while a/b/.DS_Store and
    // odd/.DS_Store/.DS_Store at level three drop out.
    std::vector<std::string> near = relativePaths(shallow.findings);
    std::sort(near.begin(), near.end());
    EXPECT_EQ(near, (std::vector<std::string>{".DS_Store", "a/.DS_Store"}));
}

// A tmpfs and a bind mount of the user's documents inside the caches folder, and a stick
// mounted below the home folder: no strategy offers or measures what lies on them.
TEST_F(ScanEngineFolderTest, StrategiesStayOffMountedFolders)
{
    using brimvale::testing::FolderMount;
    home.writeFile("Documents/work/x.iso", 8192);
    home.writeFile("Documents/work/.DS_Store", 4096);
    home.writeFile("Library/Caches/app/data.bin", 4096);
    home.writeFile("Library/Caches/app/.DS_Store", 4096);
    // The mount points are made first, since a mount needs an existing folder to cover.
    home.makeFolder("Library/Caches/app/docs");
    home.makeFolder("Library/Caches/tmp");
    home.makeFolder("usb");
    FolderMount docs(FolderMount::Kind::bind, path("Library/Caches/app/docs"),
                     path("Documents/work"));
    FolderMount tmp(FolderMount::Kind::tmpfs, path("Library/Caches/tmp"));
    FolderMount usb(FolderMount::Kind::tmpfs, path("usb"));
    // Mounting usually needs privileges that a test run lacks. All three mounts are required, as
    // the expectations below assume each of them.
    if (!docs.mounted() || !tmp.mounted() || !usb.mounted())
        GTEST_SKIP() << "mounting is not permitted here";
    // Written after mounting, so that the files land on the mounted file systems. Written earlier,
    // they would lie in the folders underneath, hidden by the mounts.
    home.writeFile("Library/Caches/tmp/big.bin", 8192);
    home.writeFile("usb/.DS_Store", 4096);
    home.writeFile("Library/Caches/tmp/.DS_Store", 4096);

    const CategoryResult caches = engine().scan(catalogCategory(CategoryID::cache()));
    // The app folder holds two files of 4096 bytes each, hence twice the size of one. The files
    // seen through the bind mount add nothing, and the tmpfs folder is not offered at all.
    EXPECT_EQ(
        sizes(caches.findings),
        (std::map<std::string, std::int64_t>{
            {"Library/Caches/app", 2 * allocatedBytes(path("Library/Caches/app/data.bin"))}}));
    // Four other files of this name can be reached by path, one each in usb, tmp, docs and
    // Documents/work. The first three are on mounts and the last is user content.
    const CategoryResult dsStores = engine().scan(catalogCategory(CategoryID::dsstore()));
    EXPECT_EQ(relativePaths(dsStores.findings),
              std::vector<std::string>{"Library/Caches/app/.DS_Store"});
}

TEST_F(ScanEngineFolderTest, NameMatchesKeepTheWalkOrder)
{
    std::vector<std::string> folders;
    // The sizes run 1, 6, 3, 8, 5, 2, 7, 4 blocks of 4096 bytes for f0 to f7. All differ, so
    // sorting by size would give one definite order that the listing is unlikely to share.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "f" + std::to_string(i);
        // Sizes unrelated to the listing order.
        home.writeFile("o/" + name + "/.DS_Store",
                       static_cast<std::size_t>(((i * 5) % 8) + 1) * 4096);
        folders.push_back(name);
    }
    std::vector<std::string> expected;
    // The helper returns names such as "o/f3" with the folder already in front, so only the file
    // name is added.
    for (const std::string &folder : inListingOrder("o", folders))
        expected.push_back(folder + "/.DS_Store");
    const CategoryResult result = engine().scan(
        testCategory(DiscoveryStrategy::FileNameMatch{{RootSpec::home("o")}, ".DS_Store", 12}));
    // Compared without sorting on either side, because the order is what this test is about.
    EXPECT_EQ(relativePaths(result.findings), expected);
}

TEST_F(ScanEngineFolderTest, NameMatchReportsUnreadableEntriesOnlyToTheCallback)
{
    home.writeFile("open/.DS_Store", 100);
    home.writeFile("locked/.DS_Store", 100);
    // Declared before the scanner built on it, and so destroyed after it.
    const LockedFolderFileManager locking(files, "locked");
    const ScanEngine scanner = engine(locking, context());

    std::vector<std::string> warnings;
    const CategoryResult reported =
        scanner.scan(catalogCategory(CategoryID::dsstore()),
                     [&warnings](const std::string &warning) { warnings.push_back(warning); });
    // The file in "locked" exists on the disk, so its absence shows that the walk stopped at the
    // folder.
    EXPECT_EQ(relativePaths(reported.findings), std::vector<std::string>{"open/.DS_Store"});
    EXPECT_EQ(warnings, std::vector<std::string>{"skip locked: Permission denied"});
    // The message went to the callback and is not repeated in the result. A caller that wants to
    // show it has to pass a callback.
    EXPECT_TRUE(reported.warnings.empty());

    // Without a callback the unreadable folder leaves no trace: the result looks the same as if
    // nothing had been skipped.
    const CategoryResult silent = scanner.scan(catalogCategory(CategoryID::dsstore()));
    EXPECT_EQ(relativePaths(silent.findings), std::vector<std::string>{"open/.DS_Store"});
    EXPECT_TRUE(silent.warnings.empty());
}

TEST_F(ScanEngineFolderTest, NameMatchStaysInsideTheAllowedRootsAndOffLinkedRoots)
{
    home.writeFile(".DS_Store", 100);
    home.writeFile("work/.DS_Store", 100);
    home.writeFile("work/deep/.DS_Store", 100);
    home.writeFile("other/.DS_Store", 100);
    home.writeFile("Library/Caches/app/.DS_Store", 100);

    // The home folder above a picked folder is walked through to reach the picked folder
    // only.
    const ScanEngine picked = engine(files, context({}, at("work", true)));
    // The category starts at the home folder, which is outside the allowed roots here. The files
    // directly in it and in "other" must stay out even though the walk passes them.
    std::vector<std::string> found =
        relativePaths(picked.scan(catalogCategory(CategoryID::dsstore())).findings);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"work/.DS_Store", "work/deep/.DS_Store"}));
    // Two levels down, the folder between fails the scan test and nothing is reached.
    const ScanEngine deeper = engine(files, context({}, at("Library/Caches/app", true)));
    // The allowed folder does hold a matching file. To reach it the walk would have to pass
    // Library and Caches, and it does not enter them.
    EXPECT_TRUE(deeper.scan(catalogCategory(CategoryID::dsstore())).findings.empty());

    // A root that is a link is not walked.
    makeLink(path("work"), path("linkedWork"));
    // The linked folder holds two matches, so an empty result means that the link was not
    // followed. No warning is given, where a contents scan would report a linked root.
    const CategoryResult linked = engine().scan(testCategory(
        DiscoveryStrategy::FileNameMatch{{RootSpec::home("linkedWork")}, ".DS_Store", 12}));
    EXPECT_TRUE(linked.findings.empty());
    EXPECT_TRUE(linked.warnings.empty());
}
