/*
 * Pins down what the scan engine's strategies build on: how root specs become paths, which paths
 * count as claimed, how globs and container names are read, the size threshold for containers, and
 * when a scan is refused or stopped. The plain rules are static functions, run through tables of
 * cases. The tests of whole scans lay out files in the fixture's home folder, build an engine over
 * them and compare the result it returns. Wrapped file managers imitate a platform without a Trash
 * folder, refuse listings or count calls.
 */
#include "core/scan/ScanEngine.h"

#include "core/platform/ForwardingFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FakeCommandRunner.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace brimvale;
using brimvale::testing::FailingFileManager;

namespace {

// Adds nothing to the fixture, but TEST_F names its suite after the class, so this keeps these
// tests apart from the other suites that use the same fixture.
class ScanEngineTest : public brimvale::testing::ScanEngineFixture
{
};

// A platform that reports no Trash folder.
class NoTrashFileManager final : public ForwardingFileManager
{
public:
    using ForwardingFileManager::ForwardingFileManager;
    // The one answer that differs from the wrapped file manager. It makes the engine fall back to
    // the .Trash folder below the home folder.
    std::optional<Location> trashDirectory() const override { return std::nullopt; }
};

// Compares locations by their text alone, keeping order and duplicates. Whether a location is
// marked as a folder is lost, so these checks say nothing about that mark.
std::vector<std::string> pathsOf(const std::vector<Location> &locations)
{
    std::vector<std::string> out;
    for (const Location &location : locations)
        out.push_back(location.path());
    return out;
}

} // namespace

TEST_F(ScanEngineTest, ClaimedRootsAreEveryCatalogRootButTheHomeFolder)
{
    const std::vector<Location> projects{at("Projects", true), at("src", true)};
    const ScanEngine scanner = engine(files, context(projects));

    // Read from the file manager and not spelled out, as the place depends on the platform. The
    // test relies on a Trash folder being reported.
    const std::string trash = files.trashDirectory()->path();
    // Both project roots count as claimed although they come from the context and not from fixed
    // paths in the catalog.
    std::unordered_set<std::string> expected{trash, "/Library/Developer/CoreSimulator",
                                             path("Projects"), path("src")};
    // None of these folders is created, so roots are claimed whether or not they exist. A folder
    // and one inside it, such as Library/Caches and its CocoaPods folder, are both listed.
    for (const char *relative :
         {"Library/Caches", "Library/Logs", "Library/Developer/Xcode/DerivedData",
          "Library/Developer/Xcode/iOS DeviceSupport", "Library/Developer/Xcode/Archives",
          "Library/Caches/CocoaPods", "Library/Android/sdk/system-images",
          "Library/Android/sdk/ndk", "Library/Application Support/Google",
          "Library/Android/sdk/emulator", ".gradle/caches", ".gradle/wrapper/dists", ".konan",
          ".npm/_cacache", ".npm/_npx", ".claude/jobs", "Library/Containers",
          "Library/Group Containers", "Library/Application Support"})
        expected.insert(path(relative));
    // Texts without the folder mark; the ".DS_Store" category's root, the home folder, is
    // left out.
    EXPECT_EQ(scanner.claimedRoots(), expected);
    // The comparison above already covers this. Stated alone, it names the rule directly when it
    // breaks.
    EXPECT_EQ(scanner.claimedRoots().count(home.home()), 0u);
}

TEST_F(ScanEngineTest, ClaimedRootPathsLeaveOutTheRootTheEmptyPathAndWhatIsIgnored)
{
    // Five roots, of which two remain. "/" is dropped, the picked path resolves to no location,
    // and "b" is in the ignored set passed below.
    const std::vector<CleanCategory> catalog{
        testCategory(DiscoveryStrategy::WholeDirectory{
            {RootSpec::absolute("/"), RootSpec::absolute("/opt/tools/"), RootSpec::home("a")}}),
        testCategory(DiscoveryStrategy::DirectoryContents{
            {RootSpec(RootSpec::Path{PathSpec::picked("x")}), RootSpec::home("b")}, 1}),
    };
    // The function is handed its resolver, so it can be tested on a small catalog without building
    // an engine.
    const auto resolveRoot = [this](const RootSpec &root) {
        return ScanEngine::resolve(root, context(), files);
    };
    // "/opt/tools/" was given with a slash at the end and comes back without it, so claimed paths
    // can be compared as plain text.
    EXPECT_EQ(ScanEngine::claimedRootPaths(catalog, {path("b")}, resolveRoot),
              (std::unordered_set<std::string>{"/opt/tools", path("a")}));
}

TEST_F(ScanEngineTest, ResolvesEveryKindOfRoot)
{
    // The names differ from "Cache*" in one way each: two match it, one starts with a dot and one
    // with a small letter.
    home.makeFolder("Library/Caches");
    home.writeFile("Library/Cache-old", 10);
    home.writeFile("Library/.CacheHidden", 10);
    home.writeFile("Library/cache-lower", 10);
    const PathContext withProjects = context({at("Projects", true), at("work", true)});
    // Takes the file manager as a parameter so that the same context can be resolved against
    // platforms that behave differently.
    const auto resolved = [&](const RootSpec &root, const FileManager &fileManager) {
        return pathsOf(ScanEngine::resolve(root, withProjects, fileManager));
    };

    // A slash at the end of the given path does not survive in the resolved one.
    EXPECT_EQ(resolved(RootSpec::home("Library/Caches/"), files),
              std::vector<std::string>{path("Library/Caches")});
    EXPECT_EQ(resolved(RootSpec::absolute("/Library/Developer/CoreSimulator"), files),
              std::vector<std::string>{"/Library/Developer/CoreSimulator"});
    // No folder has been picked under this name, so the root resolves to nothing and raises no
    // error.
    EXPECT_TRUE(resolved(RootSpec(RootSpec::Path{PathSpec::picked("x")}), files).empty());
    // One spec can stand for several locations, and they keep the order in which they were
    // configured.
    EXPECT_EQ(resolved(RootSpec::projectRoots(), files),
              (std::vector<std::string>{path("Projects"), path("work")}));
    EXPECT_EQ(resolved(RootSpec::trashDirectory(), files),
              std::vector<std::string>{files.trashDirectory()->path()});
    const NoTrashFileManager noTrash(files);
    EXPECT_EQ(resolved(RootSpec::trashDirectory(), noTrash),
              std::vector<std::string>{path(".Trash")});

    // A glob without a star stands for its location, there or not; one with a star lists
    // the folder above it, hidden entries included, in listing order.
    EXPECT_EQ(resolved(RootSpec(RootSpec::Glob{PathSpec::home("Library/Nothing")}), files),
              std::vector<std::string>{path("Library/Nothing")});
    // Built from the real listing, because the order of the two matches depends on the file
    // system.
    std::vector<std::string> expected;
    for (const std::string &name : brimvale::testing::fileSystemOrder(path("Library"))) {
        if (name == "Caches" || name == "Cache-old")
            expected.push_back(path("Library/" + name));
    }
    EXPECT_EQ(resolved(RootSpec(RootSpec::Glob{PathSpec::home("Library/Cache*")}), files),
              expected);
    // The star does not stand in for a missing dot: the pattern has to begin as the hidden name
    // does. "Library/Cache*" above leaves this entry out for that reason and not because it is
    // hidden.
    EXPECT_EQ(resolved(RootSpec(RootSpec::Glob{PathSpec::home("Library/.Cache*")}), files),
              std::vector<std::string>{path("Library/.CacheHidden")});

    // When the folder cannot be listed the result is just empty, so the caller cannot tell a
    // failed listing from a glob without matches.
    FailingFileManager unlistable(files);
    unlistable.fail(FailingFileManager::Operation::contentsOfDirectory, EACCES);
    EXPECT_TRUE(
        resolved(RootSpec(RootSpec::Glob{PathSpec::home("Library/Cache*")}), unlistable).empty());
}

TEST_F(ScanEngineTest, GlobMatchesWholeNamesCaseSensitively)
{
    // The text before, between and after the stars must fit without sharing characters: "a*a"
    // matches "aa" but not "a", and "ab*ab" does not match "aba". A star may stand for nothing, as
    // "Cache*" matching "Cache" shows, and it may run past an early fit, as when "a*c" takes in
    // all of "abcabc".
    const struct
    {
        const char *pattern;
        const char *name;
        bool matches;
    } cases[] = {
        {"Cache*", "Cache", true}, {"Cache*", "Caches", true}, {"Cache*", "cache", false},
        {"a*b*c", "abc", true},    {"a*b*c", "axxbyyc", true}, {"a*b*c", "acb", false},
        {"a*a", "a", false},       {"a*a", "aa", true},        {"*", "", true},
        {"*", "anything", true},   {"*.log", "x.log", true},   {"*.log", "x.log.1", false},
        {"exact", "exact", true},  {"exact", "exact2", false}, {"", "", true},
        {"**", "x", true},         {"a**b", "ab", true},       {"*b*", "abc", true},
        {"*b*", "ac", false},      {"x*", "", false},          {"ab*ab", "abab", true},
        {"ab*ab", "aba", false},   {"*é", "café", true},       {"a*c", "abcabc", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScanEngine::matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(ScanEngineTest, ContainerDisplayNames)
{
    // Prefixes such as "com" and "group" and endings such as "app" and "shared" say little, so the
    // last part that remains becomes the name: "group.com.example.shared" gives "example". If no
    // part remains, as in "com.app", the full name is shown. Empty parts and letter case do not
    // matter, which the names with double dots and with "MACOS" show.
    const struct
    {
        const char *name;
        const char *display;
    } cases[] = {
        {"com.example.Editor", "Editor"},
        {"group.com.example.shared", "example"},
        {"ABCDEFGHIJ.com.example.app", "example"},
        {"ABCDEFGHIJ.shared", "ABCDEFGHIJ.shared"},
        {"AB12CD34EF.shared", "AB12CD34EF"},
        {"ABCDEFGHI.shared", "ABCDEFGHI"},
        {"com.app", "com.app"},
        {"Group.io", "Group.io"},
        {"Editor", "Editor"},
        {"shared", "shared"},
        {"..com..example..", "example"},
        {"org.Example.MACOS", "Example"},
        // Ten characters, not ten bytes: the first letter takes two.
        {"\xC3\x84"
         "BCDEFGHIJ.net.Tool",
         "Tool"},
        {"\xC3\x84"
         "BCDEFGHIJ.shared",
         "\xC3\x84"
         "BCDEFGHIJ.shared"},
    };
    // The location is built in full because the function takes a path. Only its last part should
    // affect the name.
    for (const auto &c : cases)
        EXPECT_EQ(
            ScanEngine::containerDisplayName(at(std::string("Library/Containers/") + c.name, true)),
            c.display)
            << c.name;
}

TEST_F(ScanEngineTest, ContainerThresholdIsAFractionOfTheUsedSpaceNeverBelow50MiB)
{
    // 50 x 1024 x 1024 bytes, the lowest threshold there is, whatever the fraction or the used
    // space.
    constexpr std::int64_t floor = 52428800;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The first rows sit at the turning point: 0.005 of 200 floors is exactly one floor, and of
    // 400 floors it is two. Fractions of a byte are cut off and not rounded, so 0.75 of
    // 1000000001, which is 750000000.75, gives 750000000. The last rows matter because converting
    // a double that does not fit into an integer is undefined behaviour: too large gives the
    // maximum, while negative or not a number gives the floor.
    const struct
    {
        double fraction;
        std::int64_t used;
        std::int64_t threshold;
    } cases[] = {
        {0.005, 200 * floor, floor},
        {0.005, 200 * floor + 1, floor},
        {0.005, 400 * floor, 2 * floor},
        {0.005, 0, floor},
        {0.0, most, floor},
        {1.0, floor + 4096, floor + 4096},
        {0.5, 100000001, floor},
        {0.5, 200000001, 100000000},
        {0.75, 1000000001, 750000000},
        // Out of range: clamped rather than converted.
        {-0.5, 400 * floor, floor},
        {std::nan(""), 400 * floor, floor},
        {1e300, 1000000, most},
        {std::numeric_limits<double>::infinity(), 1, most},
        {-std::numeric_limits<double>::infinity(), 1, floor},
        {2.0, most, most},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScanEngine::containerThreshold(c.fraction, c.used), c.threshold)
            << c.fraction << " x " << c.used;
}

// Two kinds of category need tools: one that finds its items with a tool and one that only removes
// them with a tool. Both must be refused before any work is done.
TEST_F(ScanEngineTest, CategoriesNeedingToolsAreUnavailableWithoutTouchingTheDisk)
{
    // Gives the folder-based category something to find, so an empty result means that it was
    // refused.
    home.writeFile("Library/Caches/app/data", 5000);
    // No failure is set up, so it passes calls through and is used only for its counters.
    FailingFileManager counting(files);
    const ScanEngine scanner = engine(counting, context(), ScanCapabilities::appStore());
    // Takes a snapshot of the counters, one number for each operation. Comparing two snapshots
    // shows whether the disk was touched in between.
    const auto callsSoFar = [&counting] {
        std::vector<int> calls;
        for (auto operation :
             {FailingFileManager::Operation::attributes,
              FailingFileManager::Operation::isExecutableFile,
              FailingFileManager::Operation::contentsOfDirectory,
              FailingFileManager::Operation::walk, FailingFileManager::Operation::readFile,
              FailingFileManager::Operation::volumeCapacity,
              FailingFileManager::Operation::trashItem, FailingFileManager::Operation::removeItem})
            calls.push_back(counting.calls(operation));
        return calls;
    };
    // Taken after the first engine exists, so calls made while building that one do not count. The
    // second engine is built afterwards, so it has to be created without touching the disk too.
    const std::vector<int> before = callsSoFar();
    const auto runner = std::make_shared<brimvale::testing::FakeCommandRunner>();
    const ScanEngine withRunner = engine(counting, context(), ScanCapabilities::appStore(), runner);

    // Finding these items needs only a folder listing. The category is refused all the same, since
    // its removal command needs a tool and its fallback is to be unavailable.
    const CleanCategory vendorRemoval = testCategory(
        DiscoveryStrategy::DirectoryContents{{RootSpec::home("Library/Caches")}, 1},
        RiskLevel::safeAuto,
        RemovalStrategy::vendorCommand(VendorCommand(ToolID::xcrun, {"x"}, std::nullopt, 10),
                                       VendorFallback::unavailable));
    // Both engines lack the permission for tools and differ only in having a runner. Getting the
    // same answer shows that a runner does not make up for the missing permission.
    for (const ScanEngine *withOrWithoutRunner : {&scanner, &withRunner}) {
        for (const CleanCategory *category :
             {&catalogCategory(CategoryID::simulatorRuntimes()), &vendorRemoval}) {
            const CategoryResult result = withOrWithoutRunner->scan(*category);
            EXPECT_EQ(result.categoryID, category->id);
            EXPECT_EQ(result.unavailableReason, "requires helper tools");
            EXPECT_TRUE(result.findings.empty());
            EXPECT_TRUE(result.warnings.empty());
        }
    }
    EXPECT_EQ(callsSoFar(), before);
    // The runner would record a call if one were made, so this shows that the refusal came before
    // any tool was started.
    EXPECT_TRUE(runner->calls().empty());
}

TEST_F(ScanEngineTest, ToolsAllowedWithoutARunnerReachTheStrategy)
{
    // The counterpart of the test above: here tools are permitted but there is no runner, so the
    // reason comes from the strategy and not from the check before it.
    const ScanEngine scanner = engine(files, context(), ScanCapabilities::directDistribution());
    const CategoryResult result = scanner.scan(catalogCategory(CategoryID::simulatorRuntimes()));
    EXPECT_EQ(result.unavailableReason, "no command runner");
    EXPECT_TRUE(result.findings.empty());
    EXPECT_TRUE(result.warnings.empty());
}

TEST_F(ScanEngineTest, AStopRequestEndsTheWalks)
{
    // One file for each strategy that walks folders: folder contents, name match and whole folder.
    home.writeFile("Library/Caches/app/data", 5000);
    home.writeFile("a/b/.DS_Store", 100);
    home.writeFile("Library/Developer/Xcode/DerivedData/x/y", 5000);
    const ScanEngine scanner = engine();
    std::stop_source stopped;
    // Requested before any scan starts, so the outcome does not depend on timing.
    stopped.request_stop();
    for (const CategoryID &id :
         {CategoryID::cache(), CategoryID::dsstore(), CategoryID::derivedData()}) {
        // Scans once without a stop to show that there is something to find. Without this check,
        // the empty result of the stopped scan would prove nothing.
        EXPECT_FALSE(scanner.scan(catalogCategory(id)).findings.empty()) << id.rawValue;
        // A stopped scan still returns a result, just without findings. A caller has to look at
        // its own stop token to tell it from a scan that found nothing.
        EXPECT_TRUE(scanner.scan(catalogCategory(id), {}, stopped.get_token()).findings.empty())
            << id.rawValue;
    }
}
