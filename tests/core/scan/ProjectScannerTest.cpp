/*
 * Checks the search for build folders on trees written under a temporary home, along with the
 * project kinds, marker files and vendor commands tied to it. content() writes a file and adds its
 * allocated size to a ledger for the folders above it. describe() turns each result into a line
 * and adds a note if its size differs from the ledger, so comparing lines checks sizes, kinds,
 * projects and order at once. Files therefore have to go through content() before describe() runs
 * if their size is to match. Wrapped file managers supply a folder that cannot be listed and a
 * stop in the middle of a search.
 */
#include "core/scan/ProjectScanner.h"

#include "core/platform/ForwardingFileManager.h"
#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <map>

using namespace brimvale;
using brimvale::ForwardingFileManager;
using brimvale::testing::allocatedBytes;
using brimvale::testing::buildChain;
using brimvale::testing::FailingFileManager;
using brimvale::testing::FileLimit;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::makeLink;
using brimvale::testing::TempHome;

namespace {

// Asks to stop once a number of folders have been listed.
class StoppingFileManager final : public ForwardingFileManager
{
public:
    StoppingFileManager(FileManager &inner, int listings)
        : ForwardingFileManager(inner)
        , m_left(listings)
    { }

    Result<std::vector<DirectoryEntry>, FileError>
    contentsOfDirectory(const Location &folder, const std::optional<Location> &anchor,
                        std::size_t maxEntries) const override
    {
        // The stop is requested before the listing, yet that listing is still returned whole. With
        // a count of 1 the first call goes from 1 to 0 and stops. Later calls go below zero and do
        // not ask again, and a starting count of 0 would never ask.
        if (--m_left == 0)
            source.request_stop();
        return inner().contentsOfDirectory(folder, anchor, maxEntries);
    }

    // Public because the test has to hand this source's token to the same search that uses this
    // manager.
    std::stop_source source;

private:
    // Mutable because the listing method is const. It is a plain int, so listings must not come
    // from several threads at once.
    mutable int m_left;
};

class ProjectScannerTest : public ::testing::Test
{
protected:
    std::string path(const std::string &relative) const { return home.home() + "/" + relative; }
    Location folder(const std::string &relative) const
    {
        return Location::fromPath(path(relative), true);
    }
    SafetyPolicy policy() const
    {
        return SafetyPolicy::standard(
            PathContext(Location::fromPath(home.home(), true), std::nullopt, {}), false);
    }

    // Writes a file and books its allocated size under every folder in `measuredAt`.
    void content(const std::string &relative, std::size_t size)
    {
        home.writeFile(relative, size);
        // Read back from disk, since the space a file takes depends on the file system and can
        // differ from `size`.
        const std::int64_t bytes = allocatedBytes(path(relative));
        // Climbs one folder at a time until no slash is left. For Projects/web/.next/cache/a.pack
        // it adds the bytes to Projects/web/.next/cache, Projects/web/.next, Projects/web and
        // Projects. A file directly in the home is booked nowhere.
        for (std::string up = relative; up.find('/') != std::string::npos;) {
            up = up.substr(0, up.rfind('/'));
            expected[up] += bytes;
        }
    }
    // The text is the same for each marker, even where it is not valid for that format, as in
    // Cargo.toml: the name alone tells the kind. Markers are not booked in the ledger, so one
    // placed inside a build folder could make its size differ.
    void marker(const std::string &relative) { home.writeText(relative, "{}\n"); }

    // "<folder below home> <kind> <project below home> <bytes matched>" per artifact.
    std::vector<std::string> describe(const std::vector<BuildArtifact> &found)
    {
        std::vector<std::string> out;
        for (const BuildArtifact &artifact : found) {
            const std::string relative = artifact.url.path().substr(home.home().size() + 1);
            const std::string project = artifact.projectURL.path().substr(home.home().size() + 1);
            std::string line =
                relative + " " + std::string(rawValue(artifact.kind)) + " " + project;
            // Reading a folder that was never booked gives 0, so its line would end like "bytes
            // 4096 != 0" and fail the comparison.
            if (artifact.bytes != expected[relative])
                line += " bytes " + std::to_string(artifact.bytes)
                    + " != " + std::to_string(expected[relative]);
            if (artifact.projectName != artifact.projectURL.lastPathComponent())
                line += " name " + artifact.projectName;
            out.push_back(line);
        }
        return out;
    }

    // Fixes the default folder names and a depth limit of 6. With std::nullopt as the policy
    // nothing is held back on its account, so the tests of the plain search pass that.
    std::vector<BuildArtifact> find(const std::vector<Location> &roots,
                                    std::optional<SafetyPolicy> withPolicy,
                                    const FileManager *through = nullptr, std::stop_token stop = {})
    {
        return ProjectScanner::findBuildFolders(roots, ProjectScanner::defaultBuildFolderNames(), 6,
                                                withPolicy, through ? *through : files, stop);
    }

    TempHome home;
    LocalFileManager files;
    // Keyed by folder path below the home, without a slash at either end, the form describe()
    // looks up.
    std::map<std::string, std::int64_t> expected;
};

using Lines = std::vector<std::string>;

} // namespace

TEST(ProjectKindTest, RawValuesMarkersAndCommands)
{
    std::vector<std::string> raws;
    // The list follows the order in which the kinds are enumerated, so reordering them fails here
    // just as renaming one does.
    for (ProjectKind kind : allCases<ProjectKind>) {
        raws.emplace_back(rawValue(kind));
        EXPECT_EQ(fromRawValue<ProjectKind>(rawValue(kind)), kind);
    }
    EXPECT_EQ(raws,
              (Lines{"flutter", "node", "swiftPackage", "gradle", "xcode", "rust", "unknown"}));
    // Names are matched exactly, upper and lower case included.
    EXPECT_EQ(fromRawValue<ProjectKind>("Node"), std::nullopt);
    EXPECT_EQ(fromRawValue<ProjectKind>("swiftpackage"), std::nullopt);

    Lines markers;
    // The order of this list matters: in a folder with several markers the earlier entry wins, as
    // Projects/both shows below. No marker leads to xcode or unknown.
    for (const auto &[name, kind] : projectKindMarkers())
        markers.push_back(std::string(name) + "=" + std::string(rawValue(kind)));
    EXPECT_EQ(markers,
              (Lines{"pubspec.yaml=flutter", "package.json=node", "Package.swift=swiftPackage",
                     "build.gradle=gradle", "build.gradle.kts=gradle", "Cargo.toml=rust"}));

    EXPECT_EQ(vendorCommand(ProjectKind::flutter),
              VendorCommand(ToolID::flutter, {"clean"}, std::nullopt, 300));
    EXPECT_EQ(vendorCommand(ProjectKind::swiftPackage),
              VendorCommand(ToolID::swift, {"package", "clean"}, std::nullopt, 300));
    // With the two kinds above, these five make up the whole enumeration, so a build folder of
    // these kinds has no vendor command.
    for (ProjectKind kind : {ProjectKind::node, ProjectKind::gradle, ProjectKind::xcode,
                             ProjectKind::rust, ProjectKind::unknown})
        EXPECT_EQ(vendorCommand(kind), std::nullopt) << rawValue(kind);

    EXPECT_EQ(ProjectScanner::defaultBuildFolderNames(),
              (std::set<std::string>{"node_modules", ".next", ".dart_tool", "build", "Pods", "dist",
                                     "target", ".build", ".gradle", "DerivedData"}));
}

TEST_F(ProjectScannerTest, FindsTheBuildFoldersOfNestedProjects)
{
    // Sizes differ so that the order is the size order.
    marker("Projects/web/package.json");
    content("Projects/web/node_modules/react/index.js", 90 * 4096);
    // A matched folder is not searched further. This inner node_modules gets no line of its own,
    // and its block counts in the outer one: 90 + 1 blocks.
    content("Projects/web/node_modules/react/node_modules/scheduler/index.js", 4096);
    content("Projects/web/.next/cache/a.pack", 80 * 4096);
    // The search does not go into .cache, so the build folder in it stays out. .next above also
    // starts with a dot but is a build folder name itself, and is reported.
    content("Projects/web/.cache/build/hidden.bin", 4096);
    marker("Projects/mobile/pubspec.yaml");
    content("Projects/mobile/build/app.apk", 70 * 4096);
    content("Projects/mobile/.dart_tool/state.json", 8192);
    // Neither Pods nor ios holds a marker, so the climb goes on to pubspec.yaml in
    // Projects/mobile.
    content("Projects/mobile/ios/Pods/Flutter/lib.a", 60 * 4096);
    marker("Projects/tool/Package.swift");
    content("Projects/tool/.build/debug/tool", 50 * 4096);
    marker("Projects/game/Cargo.toml");
    content("Projects/game/target/debug/game", 40 * 4096);
    marker("Projects/both/package.json");
    // package.json comes before build.gradle in the marker list, so this project is node, not
    // gradle.
    marker("Projects/both/build.gradle");
    content("Projects/both/build/out.bin", 30 * 4096);
    marker("Projects/android/app/build.gradle.kts");
    content("Projects/android/app/build/outputs/app.aab", 20 * 4096);
    content("Projects/android/app/.gradle/8.5/checksums.bin", 19 * 4096);
    marker("Projects/site/package.json");
    content("Projects/site/src/build/bundle.js", 18 * 4096);
    // With no marker up to the root, the kind is unknown and the project is the folder that holds
    // the build folder.
    content("Projects/plain/a/b/build/out.o", 17 * 4096);
    content("Projects/dist/index.js", 16 * 4096);
    // An application bundle is entered like any other folder when no policy is given.
    content("Projects/Tool.app/Contents/DerivedData/x.o", 15 * 4096);
    // Never reported: empty, a link, too deep.
    home.makeFolder("Projects/empty/build/node_modules");
    // The marker alone does not help: build holds no bytes and is dropped, and node_modules inside
    // it is not looked at because build already matched.
    marker("Projects/empty/package.json");
    home.makeFolder("Projects/linked");
    makeLink(path("Projects/web/node_modules"), path("Projects/linked/node_modules"));
    // With a limit of 6 the folder d6, six levels below the root, is still listed and shows its
    // build folder. In the next chain e7 would be the seventh level and is not listed.
    content("Projects/d1/d2/d3/d4/d5/d6/build/deep.o", 14 * 4096);
    content("Projects/e1/e2/e3/e4/e5/e6/e7/build/deeper.o", 13 * 4096);

    EXPECT_EQ(describe(find({folder("Projects")}, std::nullopt)),
              (Lines{
                  "Projects/web/node_modules node Projects/web",
                  "Projects/web/.next node Projects/web",
                  "Projects/mobile/build flutter Projects/mobile",
                  "Projects/mobile/ios/Pods flutter Projects/mobile",
                  "Projects/tool/.build swiftPackage Projects/tool",
                  "Projects/game/target rust Projects/game",
                  "Projects/both/build node Projects/both",
                  "Projects/android/app/build gradle Projects/android/app",
                  "Projects/android/app/.gradle gradle Projects/android/app",
                  "Projects/site/src/build node Projects/site",
                  "Projects/plain/a/b/build unknown Projects/plain/a/b",
                  "Projects/dist unknown Projects",
                  "Projects/Tool.app/Contents/DerivedData unknown Projects/Tool.app/Contents",
                  "Projects/d1/d2/d3/d4/d5/d6/build unknown Projects/d1/d2/d3/d4/d5/d6",
                  "Projects/mobile/.dart_tool flutter Projects/mobile",
              }));
}

TEST_F(ProjectScannerTest, ProjectFolderSearchStopsAtTheFirstRoot)
{
    // The marker lies in the root itself, which is still checked: from target the climb passes y
    // and x and ends at Work.
    marker("Work/Cargo.toml");
    content("Work/x/y/target/a.o", 3 * 4096);
    // A marker in a folder beside the path does not count, so Work/build stays a rust folder of
    // Work.
    marker("Work/direct/package.json");
    content("Work/build/b.o", 2 * 4096);
    // A root named like a build folder is listed, not reported.
    content("build/node_modules/c.js", 4096);

    EXPECT_EQ(describe(find({folder("Work"), folder("build")}, std::nullopt)),
              (Lines{"Work/x/y/target rust Work", "Work/build rust Work",
                     "build/node_modules unknown build"}));

    // Below a root, a marker in an outer folder that is no root still counts.
    marker("Outer/package.json");
    content("Outer/Inner/lib/build/d.o", 4096);
    // The climb checks lib and then the root Inner, finds nothing and stops there, although Outer
    // has a package.json. The result falls back to the folder that holds build.
    EXPECT_EQ(
        ProjectScanner::projectDirectory(folder("Outer/Inner/lib/build"), {folder("Outer/Inner")})
            .path(),
        path("Outer/Inner/lib"));
    EXPECT_EQ(
        ProjectScanner::projectDirectory(folder("Outer/Inner/lib/build"), {folder("Elsewhere")})
            .path(),
        path("Outer"));
    // A root given without the folder mark is the same folder.
    EXPECT_EQ(ProjectScanner::projectDirectory(folder("Outer/Inner/lib/build"),
                                               {Location::fromPath(path("Outer/Inner"), false)})
                  .path(),
              path("Outer/Inner/lib"));
    // No root is given, so the climb has to end at the top of the file system, which is also the
    // fallback.
    EXPECT_EQ(ProjectScanner::projectDirectory(Location::fromPath("/build", true), {}).path(), "/");
}

TEST_F(ProjectScannerTest, PolicyDecidesWhatIsWalkedAndReported)
{
    content("Code/app/node_modules/a.js", 3 * 4096);
    content("Code/keychains/app/node_modules/b.js", 4096);
    content("Documents/Code/app/node_modules/c.js", 2 * 4096);
    content("Documents/Code/app/target/d.o", 4096);
    makeLink(path("Code"), path("LinkedCode"));
    home.makeFolder("Code/Sub");
    // If this link were followed, the same node_modules would be reported a second time under
    // Code/Sub.
    makeLink(path("Code/app"), path("Code/Sub/app"));

    // Beside the home, so outside what the policy allows. The file in it is written through "..",
    // since the helper takes paths relative to the home.
    const Location outside = Location::fromPath(home.root() + "/outside", true);
    home.writeFile("../outside/app/node_modules/e.js", 4096);

    // One of five candidate folders is left: keychains, Documents and the outside folder are held
    // back by the policy, and the linked root is not walked.
    EXPECT_EQ(
        describe(find({folder("Code"), folder("Documents/Code"), folder("LinkedCode"), outside},
                      policy())),
        (Lines{"Code/app/node_modules unknown Code/app"}));

    // Without a policy, user content is reported and a linked root is still not walked.
    EXPECT_EQ(describe(find({folder("Documents/Code"), folder("LinkedCode")}, std::nullopt)),
              (Lines{"Documents/Code/app/node_modules unknown Documents/Code/app",
                     "Documents/Code/app/target unknown Documents/Code/app"}));
}

TEST_F(ProjectScannerTest, EqualSizesKeepTheWalkOrder)
{
    for (const char *name : {"one", "two", "three", "four"})
        content(std::string("Projects/") + name + "/build/out.bin", 4096);
    Lines walkOrder;
    // Each project has one build folder of one block, so the order of the results is that of the
    // project folders on disk.
    for (const std::string &name : fileSystemOrder(path("Projects")))
        walkOrder.push_back("Projects/" + name + "/build unknown Projects/" + name);
    EXPECT_EQ(describe(find({folder("Projects")}, std::nullopt)), walkOrder);
}

TEST_F(ProjectScannerTest, UnlistableFoldersCountAsEmpty)
{
    content("Projects/open/build/a.o", 2 * 4096);
    content("Projects/closed/build/b.o", 4096);
    FailingFileManager failing(files);
    // Only listing this one folder fails. The search goes on with its neighbours.
    failing.fail(FailingFileManager::Operation::contentsOfDirectory, EACCES,
                 folder("Projects/closed"));
    EXPECT_EQ(describe(find({folder("Projects")}, std::nullopt, &failing)),
              (Lines{"Projects/open/build unknown Projects/open"}));
}

TEST_F(ProjectScannerTest, StopReturnsWhatWasFoundSorted)
{
    content("Projects/dist/a.js", 4096);
    content("Projects/build/b.o", 3 * 4096);
    // The largest of the three but one level deeper, so it would come first if the search went on
    // after the stop.
    content("Projects/app/target/c.o", 5 * 4096);

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(find({folder("Projects")}, std::nullopt, nullptr, stopped.get_token()).empty());

    // Stop once the root has been listed: its own matches are in, nothing deeper.
    StoppingFileManager stopping(files, 1);
    // The two matches are sorted by size, 3 blocks before 1. describe() also compares their bytes,
    // so folders already matched are measured in full even though the stop has been requested by
    // then.
    EXPECT_EQ(
        describe(find({folder("Projects")}, std::nullopt, &stopping, stopping.source.get_token())),
        (Lines{"Projects/build unknown Projects", "Projects/dist unknown Projects"}));
}

// With no depth limit to speak of, a chain of folders far deeper than the open-file limit is
// listed level by level, each folder opened relative to the one before, and the build
// folder at its bottom is found and measured.
TEST_F(ProjectScannerTest, DeepChainsAreSearchedWithFewDescriptors)
{
    // Deep, yet short enough for the fixture to be written by path.
    constexpr int depth = 1800;
    home.makeFolder("Projects/app");
    buildChain(path("Projects/app"), depth);
    std::string bottom = "Projects/app";
    for (int i = 0; i < depth; ++i)
        bottom += "/d";
    content(bottom + "/node_modules/x/index.js", 4096);

    // Set only after the tree is written. A search that kept a descriptor open per level would
    // need about 1,800 and fail long before the bottom.
    FileLimit limit(64);
    // Called directly because find() fixes the depth at 6. Twice the chain's depth leaves room for
    // the app folder above the chain.
    const std::vector<BuildArtifact> found = ProjectScanner::findBuildFolders(
        {folder("Projects")}, {"node_modules"}, 2 * depth, policy(), files);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, folder(bottom + "/node_modules"));
    EXPECT_EQ(found[0].bytes, expected[bottom + "/node_modules"]);
}
