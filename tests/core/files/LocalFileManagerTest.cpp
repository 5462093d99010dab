/*
 * Exercises LocalFileManager and the sessions it gives out on real files, links, mounts and
 * processes, and checks the errno values behind its failures. Tests based on the fixture build a
 * small tree below its home folder, call the manager through `files`, and compare the answers with
 * what the system reports by another route, such as lstat or a plain directory read. Walk results
 * are mostly gathered through callbacks into maps keyed by path below home, so that they compare
 * by value. Harder conditions, such as few free descriptors, dropped privileges, mounts or a rival
 * thread, are set up inside the test that needs them. Tests that depend on mounting or on the
 * immutable attribute skip themselves where the system refuses it.
 */
#include "core/files/LocalFileManager.h"

#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::buildChain;
using brimvale::testing::FileLimit;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::FolderMount;
using brimvale::testing::ImmutableFlag;
using brimvale::testing::itemExists;
using brimvale::testing::LinkSwapper;
using brimvale::testing::makeLink;
using brimvale::testing::readText;

namespace {

class LocalFileManagerTest : public brimvale::testing::HomeFixture
{
protected:
    // The parts of a WalkEntry the tests compare, copied out so that they outlast the callback.
    // The path is left out because it serves as the map key.
    struct Visit
    {
        int level;
        FileType type;
        bool isPackage;
    };
    // Walks `root` and records every entry by its path below the home folder.
    std::map<std::string, Visit>
    walked(const Location &root, WalkOptions options = {},
           const std::function<WalkAction(const WalkEntry &)> &decide = {}) const
    {
        std::map<std::string, Visit> seen;
        // The last argument, the error handler, is left empty: these walks meet only folders they
        // can read, and a failure of the root shows in `result`.
        const auto result = files.walk(root, options,
                                       [&](const WalkEntry &entry) {
                                           // The extra 1 drops the slash after the home path: with
                                           // a home of "/tmp/h", 6 characters long,
                                           // "/tmp/h/root/a.txt" is cut at 7 and gives
                                           // "root/a.txt".
                                           seen[entry.path.substr(home.home().size() + 1)] =
                                               Visit{entry.level, entry.type, entry.isPackage};
                                           // An empty `decide` would throw when called, so its
                                           // absence is turned into a full walk. The entry is
                                           // recorded before the decision, so one that is skipped
                                           // or stops the walk still appears in the map.
                                           return decide ? decide(entry) : WalkAction::proceed;
                                       },
                                       {});
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(result.ok());
        return seen;
    }
};

// Gives the space a path takes on disk, to set against allocatedSize. st_blocks counts units of
// 512 bytes whatever the block size of the file system, so 8 blocks are 4096 bytes. lstat measures
// a link itself, not its target.
std::int64_t blocksOf(const std::string &path)
{
    // Zeroed, so that a failed lstat records its failure and the function then returns 0 instead
    // of an undefined number.
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

} // namespace

TEST(FileErrorTest, DescriptionsAreTheSystemsEnglishTexts)
{
    EXPECT_EQ(FileError::fromErrno(EACCES).description, "Permission denied");
    EXPECT_EQ(FileError::fromErrno(EPERM).description, "Operation not permitted");
    EXPECT_EQ(FileError::fromErrno(ENOENT).code, ENOENT);
    // A number without a system text still gets a description that carries the number, so no error
    // ends up with an empty message.
    EXPECT_EQ(FileError::fromErrno(9999).description, "Unknown error 9999");
}

TEST_F(LocalFileManagerTest, HomeAndTrashFolders)
{
    EXPECT_EQ(files.homeDirectory(), homeLocation());
    EXPECT_EQ(files.trashDirectory(), at(".local/share/Trash/files", true));
    ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    // The same `files` object now answers differently, so the variable has to be read at each
    // call; a folder remembered from construction would fail here.
    EXPECT_EQ(files.trashDirectory(), at("data/Trash/files", true));
    // Only an absolute XDG_DATA_HOME counts.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(files.trashDirectory(), at(".local/share/Trash/files", true));
}

TEST_F(LocalFileManagerTest, AttributesNeverFollowTheLastLink)
{
    // The sizes are far apart on purpose: 10000 bytes here against 200000 behind the link, so an
    // answer that measured the link's target would not match.
    home.writeFile("a/file.bin", 10000);
    home.makeFolder("outside/big");
    home.writeFile("outside/big/blob", 200000);
    makeLink(path("outside/big"), path("a/toFolder"));
    makeLink(path("nowhere"), path("a/dangling"));

    const auto file = files.attributes(at("a/file.bin"));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value().type, FileType::regular);
    EXPECT_EQ(file.value().logicalSize, 10000);
    // The allocated size depends on the file system, so it is compared with lstat's own figure and
    // not with a fixed number.
    EXPECT_EQ(file.value().allocatedSize, blocksOf(path("a/file.bin")));

    const auto link = files.attributes(at("a/toFolder"));
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(link.value().type, FileType::symbolicLink);
    EXPECT_EQ(link.value().allocatedSize, blocksOf(path("a/toFolder")));
    // The target is a folder, so a check that followed the link would say true.
    EXPECT_FALSE(files.isDirectory(at("a/toFolder")));
    EXPECT_TRUE(files.isDirectory(at("a", true)));

    // Existence is that of the link itself; its target "nowhere" is never created.
    EXPECT_TRUE(files.exists(at("a/dangling")));
    const auto missing = files.attributes(at("a/missing"));
    // Fatal, because the next line reads the error, which is there only when the call failed.
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), FileError::fromErrno(ENOENT));
}

// Covers the order of a listing, its types, its limit and its errors. The entries are a hidden
// file, a plain file, a folder and a link to a folder, so that each type and the hidden case occur
// in one listing.
TEST_F(LocalFileManagerTest, ListingGivesFileSystemOrderWithHiddenEntries)
{
    home.writeFile("f/.hidden");
    home.writeFile("f/plain.txt", 10);
    home.makeFolder("f/sub");
    home.makeFolder("target");
    makeLink(path("target"), path("f/link"));

    const auto listing = files.contentsOfDirectory(at("f", true));
    ASSERT_TRUE(listing.ok());
    std::vector<std::string> names;
    for (const DirectoryEntry &entry : listing.value()) {
        names.push_back(entry.url.lastPathComponent());
        const std::string name = names.back();
        // Only the real folder gets a location marked as a directory. The link points to a folder
        // too, yet is marked as a non-directory.
        EXPECT_EQ(entry.url.isDirectory(), name == "sub") << name;
        EXPECT_EQ(entry.type,
                  name == "sub"        ? FileType::directory
                      : name == "link" ? FileType::symbolicLink
                                       : FileType::regular)
            << name;
    }
    // Compared as a sequence: sorting the listing or leaving out ".hidden" would break the match
    // with the order the directory itself gives.
    EXPECT_EQ(names, fileSystemOrder(path("f")));

    // The second argument is the anchor, absent here, and the third caps the number of entries.
    // The capped listing must be the start of the full one, not some other two.
    const auto firstTwo = files.contentsOfDirectory(at("f", true), std::nullopt, 2);
    ASSERT_TRUE(firstTwo.ok());
    // Fatal, since the next line reads index 1.
    ASSERT_EQ(firstTwo.value().size(), 2u);
    EXPECT_EQ(firstTwo.value()[1].url.lastPathComponent(), names[1]);

    // A link to a folder is not listed through.
    const auto throughLink = files.contentsOfDirectory(at("f/link", true));
    ASSERT_FALSE(throughLink.ok());
    // ENOTDIR although the location claims to be a directory: what is found on disk decides, not
    // the flag in the Location.
    EXPECT_EQ(throughLink.error().code, ENOTDIR);
    EXPECT_EQ(files.contentsOfDirectory(at("missing", true)).error().code, ENOENT);
}

// Walks one tree four ways: in full, with options that trim it, with a visitor that prunes it, and
// with one that stops it. The later counts are given as `expected` less the entries that must go,
// so adding an entry to the tree means checking each subtraction.
TEST_F(LocalFileManagerTest, WalkReportsEveryEntryOnceWithLevelsAndNeverFollowsLinks)
{
    home.writeFile("root/a.txt", 100);
    home.writeFile("root/.cache/x", 100);
    home.writeFile("root/sub/deeper/b.txt", 100);
    home.writeFile("root/Tool.app/Contents/binary", 100);
    home.writeFile("elsewhere/secret", 100);
    makeLink(path("elsewhere"), path("root/sub/link"));

    const auto seen = walked(at("root", true));
    // Ten entries. The root itself is not among them, and its direct children have level 1.
    // "root/sub/link" stands as a link with nothing below it, which shows that "elsewhere" was not
    // entered.
    const std::map<std::string, std::pair<int, FileType>> expected{
        {"root/a.txt", {1, FileType::regular}},
        {"root/.cache", {1, FileType::directory}},
        {"root/.cache/x", {2, FileType::regular}},
        {"root/sub", {1, FileType::directory}},
        {"root/sub/deeper", {2, FileType::directory}},
        {"root/sub/deeper/b.txt", {3, FileType::regular}},
        {"root/sub/link", {2, FileType::symbolicLink}},
        {"root/Tool.app", {1, FileType::directory}},
        {"root/Tool.app/Contents", {2, FileType::directory}},
        {"root/Tool.app/Contents/binary", {3, FileType::regular}},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (const auto &[name, levelAndType] : expected) {
        // Fatal, because at() throws on a path that was not visited.
        ASSERT_EQ(seen.count(name), 1u) << name;
        EXPECT_EQ(seen.at(name).level, levelAndType.first) << name;
        EXPECT_EQ(seen.at(name).type, levelAndType.second) << name;
        EXPECT_EQ(seen.at(name).isPackage, name == "root/Tool.app") << name;
    }

    WalkOptions options;
    options.skipHidden = true;
    options.skipPackageDescendants = true;
    const auto trimmed = walked(at("root", true), options);
    EXPECT_EQ(trimmed.count("root/.cache"), 0u);
    EXPECT_EQ(trimmed.count("root/.cache/x"), 0u);
    EXPECT_EQ(trimmed.count("root/Tool.app"), 1u);
    EXPECT_EQ(trimmed.count("root/Tool.app/Contents"), 0u);
    // Four fewer: ".cache" and the "x" in it, and "Contents" and "binary" inside the package. The
    // package folder itself stays, which leaves 6 of 10.
    EXPECT_EQ(trimmed.size(), expected.size() - 4);

    const auto pruned = walked(at("root", true), {}, [](const WalkEntry &entry) {
        // The answer for a folder governs only what lies below it: "sub" is recorded, while
        // "deeper", "b.txt" and "link" are not, which makes the 3 subtracted below.
        return entry.name() == "sub" ? WalkAction::skipDescendants : WalkAction::proceed;
    });
    EXPECT_EQ(pruned.count("root/sub"), 1u);
    EXPECT_EQ(pruned.count("root/sub/deeper"), 0u);
    EXPECT_EQ(pruned.size(), expected.size() - 3);

    const auto stopped =
        walked(at("root", true), {}, [](const WalkEntry &) { return WalkAction::stop; });
    // The entry whose visit returned stop is already recorded, and no other follows it.
    EXPECT_EQ(stopped.size(), 1u);
}

// With `lookAt` set, a name it turns down is still typed and, if a folder, still entered, but
// arrives with lookedAt false and a size of 0. The files that are turned down hold 5000 and 9000
// bytes, so a size of 0 shows that they were not measured.
TEST_F(LocalFileManagerTest, WalkLooksOnlyAtTheChosenNamesYetTypesEveryEntry)
{
    home.writeFile("root/a.txt", 5000);
    home.writeFile("root/sub/wanted", 5000);
    home.writeFile("root/sub/deeper/wanted", 9000);
    home.writeFile("root/sub/deeper/other", 9000);
    makeLink(path("root/sub"), path("root/link"));

    WalkOptions options;
    // Gets the bare name, not the path, so both files called "wanted" match although they lie in
    // different folders.
    options.lookAt = [](std::string_view name) {
        return name == "wanted";
    };
    std::map<std::string, std::tuple<FileType, bool, std::int64_t>> seen;
    ASSERT_TRUE(files
                    .walk(at("root", true), options,
                          [&](const WalkEntry &entry) {
                              // The tuple holds the type, whether the entry was looked at, and its
                              // allocated size, in the order `expected` uses.
                              seen[entry.path.substr(home.home().size() + 1)] = {
                                  entry.type, entry.lookedAt, entry.allocatedSize};
                              return WalkAction::proceed;
                          },
                          {})
                    .ok());

    // Every folder is still entered, a link still not followed; only the chosen names
    // carry their own size.
    const std::map<std::string, std::tuple<FileType, bool, std::int64_t>> expected{
        {"root/a.txt", {FileType::regular, false, 0}},
        {"root/link", {FileType::symbolicLink, false, 0}},
        {"root/sub", {FileType::directory, false, 0}},
        {"root/sub/wanted", {FileType::regular, true, blocksOf(path("root/sub/wanted"))}},
        {"root/sub/deeper", {FileType::directory, false, 0}},
        {"root/sub/deeper/wanted",
         {FileType::regular, true, blocksOf(path("root/sub/deeper/wanted"))}},
        {"root/sub/deeper/other", {FileType::regular, false, 0}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(LocalFileManagerTest, WalkEntriesNameTheirLocation)
{
    home.makeFolder("root/sub");
    std::vector<Location> locations;
    ASSERT_TRUE(files
                    .walk(at("root", true), {},
                          [&](const WalkEntry &entry) {
                              EXPECT_EQ(entry.name(), "sub");
                              locations.push_back(entry.location());
                              return WalkAction::proceed;
                          },
                          {})
                    .ok());
    // A single element, so the walk must report "sub" once, with a location that equals one marked
    // as a directory.
    EXPECT_EQ(locations, std::vector<Location>{at("root/sub", true)});
}

// Joining "/" and a name with another slash would give paths such as "//etc". This walk reads the
// machine's real root folder, so it must stay on the first level.
TEST_F(LocalFileManagerTest, WalkOfTheFileSystemRootJoinsPathsWithOneSeparator)
{
    bool checked = false;
    ASSERT_TRUE(files
                    .walk(Location::fromPath("/", true), {},
                          [&](const WalkEntry &entry) {
                              // rfind with position 0 can match only at the start, so this asks
                              // whether the path begins with "//".
                              EXPECT_EQ(entry.path.rfind("//", 0), std::string::npos) << entry.path;
                              EXPECT_EQ(entry.level, 1);
                              checked = true;
                              // Keeps the walk from descending into the whole file system; each
                              // entry is seen once, at level 1.
                              return WalkAction::skipDescendants;
                          },
                          {})
                    .ok());
    // The checks above sit in the callback and would pass unnoticed if it were never called.
    EXPECT_TRUE(checked);
}

TEST_F(LocalFileManagerTest, WalkStopsWhenAskedAndFailsOnlyForItsRoot)
{
    for (int i = 0; i < 50; ++i)
        home.writeFile("root/f" + std::to_string(i));
    std::stop_source source;
    int visits = 0;
    ASSERT_TRUE(files
                    .walk(
                        at("root", true), {},
                        [&](const WalkEntry &) {
                            // The visitor asks for the stop through the token but still returns
                            // proceed, so it is the token alone that ends the walk. With 50 files
                            // present, a count of exactly 5 means the token is checked before each
                            // further visit.
                            if (++visits == 5)
                                source.request_stop();
                            return WalkAction::proceed;
                        },
                        {}, source.get_token())
                    .ok());
    EXPECT_EQ(visits, 5);

    home.writeFile("plain");
    makeLink(path("root"), path("linkToRoot"));
    const auto noop = [](const WalkEntry &) {
        return WalkAction::proceed;
    };
    // A root that is missing, is no folder, or is a link makes the walk itself fail. The link
    // leads to a real folder and is refused all the same.
    EXPECT_EQ(files.walk(at("missing", true), {}, noop, {}).error().code, ENOENT);
    EXPECT_EQ(files.walk(at("plain"), {}, noop, {}).error().code, ENOTDIR);
    EXPECT_EQ(files.walk(at("linkToRoot", true), {}, noop, {}).error().code, ENOTDIR);
}

// Permission failures need a user other than root: the walk runs in a child process that
// gives up root, and reports back through a pipe.
TEST_F(LocalFileManagerTest, WalkGoesOnPastUnreadableFolders)
{
    // "locked" gets a child that must stay unseen, and "b" a file that must still be reached once
    // the failure is past.
    home.writeFile("root/a/locked/inside");
    home.writeFile("root/b/fine");
    ASSERT_EQ(::chmod(path("root/a/locked").c_str(), 0), 0);
    // The child gives up root and then needs search permission on each folder from the fixture's
    // root down to the tree; otherwise it would fail before it reached "locked".
    for (const std::string &folder :
         {home.root(), home.home(), path("root"), path("root/a"), path("root/b")})
        ::chmod(folder.c_str(), 0755);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Each way out of the child is _exit, so the fixture's teardown and the test framework's
    // reporting run in the parent alone. The status tells which step failed: 2 for giving up root,
    // 3 for writing the report.
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first, because after setuid the process has no right to change it. A run
        // that did not start as root stays as it is: mode 0 shuts out the owner too.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // Gathered in memory and sent in one write after the walk. Assertions made in the child
        // would not reach the parent, so the text is checked there.
        std::string out;
        const auto result = files.walk(
            at("root", true), {},
            [&](const WalkEntry &entry) {
                out += "visit " + std::string(entry.name()) + "\n";
                return WalkAction::proceed;
            },
            [&](const Location &entry, const FileError &error) {
                out += "error " + entry.lastPathComponent() + ": " + error.description + "\n";
            });
        out += result.ok() ? "ok\n" : "failed\n";
        if (::write(fds[1], out.data(), out.size()) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    // read returns 0 only once every write end is closed, which is why the parent closed its own
    // copy first. Reading to the end before waitpid also means that the child cannot hang on a
    // full pipe while the parent waits for it.
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(path("root/a/locked").c_str(), 0755);
    // The folder's mode is put back before this point, since a failing ASSERT leaves the test at
    // once and would leave the folder at mode 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;

    // The locked folder counts as a visit of its own; only opening it fails. That failure goes to
    // the error handler, nothing inside is visited, and the walk as a whole still succeeds.
    EXPECT_NE(report.find("visit locked\n"), std::string::npos) << report;
    EXPECT_NE(report.find("error locked: Permission denied\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("visit inside\n"), std::string::npos) << report;
    EXPECT_NE(report.find("visit fine\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ok\n"), std::string::npos) << report;
}

TEST_F(LocalFileManagerTest, DeepTreeBeyondPathMaxAndTheOpenFileLimit)
{
    // "deep" followed by 5000 times "/d" makes a path of more than 10000 characters, while
    // PATH_MAX on Linux is 4096.
    constexpr int depth = 5000;
    home.makeFolder("deep");
    buildChain(path("deep"), depth);

    // Stays in force to the end of the test, so the walk, the anchored lookup and the removal all
    // have to do with far fewer descriptors than the tree has levels.
    FileLimit limit(128);
    int folders = 0;
    int deepestLevel = 0;
    std::int64_t fileBytes = 0;
    std::size_t longestPath = 0;
    ASSERT_TRUE(files
                    .walk(
                        at("deep", true), {},
                        [&](const WalkEntry &entry) {
                            folders += entry.type == FileType::directory ? 1 : 0;
                            deepestLevel = std::max(deepestLevel, entry.level);
                            if (entry.type == FileType::regular)
                                fileBytes += entry.allocatedSize;
                            longestPath = std::max(longestPath, entry.path.size());
                            return WalkAction::proceed;
                        },
                        [](const Location &, const FileError &error) {
                            ADD_FAILURE() << error.description;
                        })
                    .ok());
    EXPECT_EQ(folders, depth);
    // The folders take levels 1 to 5000, as "deep" itself is not reported, and the file in the
    // last one lies one level further down.
    EXPECT_EQ(deepestLevel, depth + 1);
    EXPECT_GT(longestPath, static_cast<std::size_t>(PATH_MAX));
    EXPECT_GE(fileBytes, 10000);

    // Anchored operations below PATH_MAX's reach resolve one component at a time.
    std::string leaf = "deep";
    for (int i = 0; i < depth; ++i)
        leaf += "/d";
    leaf += "/leaf";
    // The anchor matters here: a path this long is more than the kernel takes in one call, so it
    // has to be followed from the home folder in steps.
    const auto attributes = files.attributes(at(leaf), homeLocation());
    ASSERT_TRUE(attributes.ok()) << attributes.error().description;
    // The walk's total equals the size of this one file, so no other regular file in the chain
    // added to it.
    EXPECT_EQ(attributes.value().allocatedSize, fileBytes);

    ASSERT_TRUE(files.removeItem(at("deep", true), homeLocation()).ok());
    EXPECT_FALSE(itemExists(path("deep")));
}

TEST_F(LocalFileManagerTest, AWalkInsideAnotherWaitsForNothingItsOwnThreadHolds)
{
    // A walk started from another walk's visitor, as a measure of each folder the outer walk
    // meets: under a low limit the inner walk's opens find the descriptors held by the outer
    // walk, which only this thread can let go. They are let go at once, never waited for.
    std::string level = "comb";
    // Each of the 40 levels gets the folders a, b and c, each with "inner/leaf", and hangs below
    // the "m" of the level above. The branching gives the outer walk folders still to be read
    // while the inner walks run.
    for (int i = 0; i < 40; ++i) {
        for (const char *side : {"a", "b", "c"})
            home.writeFile(level + "/" + side + "/inner/leaf", 100);
        level += "/m";
    }
    // On the calling thread alone: no helper holds descriptors that it would give back.
    const LocalFileManager alone(1);
    // Runs the outer walk with an inner walk for each folder it meets. Returns the number of
    // entries below each folder, the errors of both walks and the longest time one inner walk
    // took, so that a run short of descriptors can be compared with an unhindered one.
    const auto walkAll = [this, &alone] {
        std::map<std::string, long> measured;
        std::vector<std::string> errors;
        auto slowest = std::chrono::steady_clock::duration::zero();
        const auto result = alone.walk(
            at("comb", true), {},
            [&](const WalkEntry &entry) {
                if (entry.type != FileType::directory)
                    return WalkAction::proceed;
                const auto start = std::chrono::steady_clock::now();
                long entries = 0;
                // Counts everything below the folder: "comb/a" gives 2, for "inner" and "leaf",
                // and "comb/a/inner" gives 1.
                const auto inner = alone.walk(
                    entry.location(), {},
                    [&](const WalkEntry &) {
                        ++entries;
                        return WalkAction::proceed;
                    },
                    [&](const Location &where, const FileError &error) {
                        errors.push_back(where.path() + ": " + error.description);
                    });
                slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
                // Failure of the inner root is kept apart from errors met below it, which go to
                // the handler; both end up in the same list.
                if (!inner)
                    errors.push_back(entry.path + ": " + inner.error().description);
                measured[entry.path] = entries;
                return WalkAction::proceed;
            },
            [&](const Location &where, const FileError &error) {
                errors.push_back(where.path() + ": " + error.description);
            });
        EXPECT_TRUE(result.ok());
        return std::make_tuple(measured, errors, slowest);
    };
    // The first run has no lowered limit and supplies the counts that the runs below must
    // reproduce.
    const auto [expected, noErrors, fast] = walkAll();
    ASSERT_TRUE(noErrors.empty());
    // Six folders for a, b, c and their "inner", plus one "m", make 7 a level. The last level has
    // no "m", as nothing is written below it, hence 279. This also proves that the walks did meet
    // the folders.
    ASSERT_EQ(expected.size(), 40u * 7 - 1);
    for (const int spare : {5, 8}) {
        SCOPED_TRACE(std::to_string(spare) + " descriptors to spare");
        // Set after the tree is built and the reference run is done, so that only the second run
        // feels it. It ends with each pass of the loop.
        FileLimit low(24);
        // The rest of the program holds all the others.
        std::vector<platform::UniqueFd> taken;
        // Opens until the limit makes open fail, so that the number free afterwards is known
        // exactly, however many the process held before.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.emplace_back(fd);
        // Shrinking the vector closes the descriptors at its end. If 21 were taken and 5 are to be
        // spare, 16 are kept. The min keeps the unsigned subtraction from wrapping when fewer were
        // taken than are to be freed.
        taken.resize(taken.size() - std::min<std::size_t>(taken.size(), spare));
        const auto [measured, errors, slowest] = walkAll();
        EXPECT_EQ(measured, expected);
        // Compared with an empty list rather than tested with empty(), so that a failure prints
        // the messages.
        EXPECT_EQ(errors, std::vector<std::string>());
        // Running short must cost neither entries nor noticeable time: an inner walk that paused
        // for descriptors held by its own thread would show up here.
        EXPECT_LT(slowest, std::chrono::milliseconds(200));
    }
}

TEST_F(LocalFileManagerTest, ASessionShortOfDescriptorsTriesAgainAsTheFileManagerDoes)
{
    home.writeFile("Library/a/b/file", 100);
    // Taken before the descriptors run out, so that only the lookup itself meets the shortage.
    const std::unique_ptr<FileManager> session = files.session();
    const FileLimit low(32);
    // The rest of the program holds every descriptor for a moment, then lets some go.
    std::vector<platform::UniqueFd> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.emplace_back(fd);
    // From here until the join only this thread touches `taken`, so it needs no lock. For the
    // first 60 ms or so the lookup below finds no descriptor free and has to try again to succeed.
    std::thread releasing([&taken] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        taken.resize(taken.size() - std::min<std::size_t>(taken.size(), 8));
    });
    const auto attributes = session->attributes(at("Library/a/b/file"), homeLocation());
    // Must come before the assertion: a failing ASSERT leaves the test, and destroying a thread
    // that is still joinable ends the program.
    releasing.join();
    ASSERT_TRUE(attributes.ok()) << attributes.error().description;
    EXPECT_EQ(attributes.value().allocatedSize, allocatedBytes(path("Library/a/b/file")));
}

// A session answers as the file manager does, while it keeps the folders it opened: links
// below the anchor are refused, and what it removed or trashed is not found again through
// folders it kept.
TEST_F(LocalFileManagerTest, SessionsAnswerAsTheFileManagerDoes)
{
    // Two folders with files, and a link beside them to a folder outside "C", so that a session
    // has siblings to move between and a link to refuse.
    home.writeFile("C/a/one.bin", 100);
    home.writeFile("C/a/two.bin", 200);
    home.writeFile("C/b/three.bin", 300);
    home.writeFile("Documents/x.iso", 400);
    makeLink(path("Documents"), path("C/link"));
    const Location anchor = homeLocation();
    const std::unique_ptr<FileManager> session = files.session();
    ASSERT_NE(session, nullptr);

    // The order goes into "a", over to "b", back to "a" and then up to the folders themselves, so
    // the session has to move down, sideways and up among the folders it keeps.
    for (const char *item : {"C/a/one.bin", "C/b/three.bin", "C/a/two.bin", "C/a", "C"}) {
        const auto plain = files.attributes(at(item), anchor);
        const auto kept = session->attributes(at(item), anchor);
        ASSERT_TRUE(kept.ok()) << item;
        EXPECT_EQ(kept.value().allocatedSize, plain.value().allocatedSize) << item;
        EXPECT_EQ(kept.value().type, plain.value().type) << item;
    }
    EXPECT_EQ(session->contentsOfDirectory(at("C/a", true), anchor).value().size(), 2u);
    // The link is a middle component here. Below an anchor such a link gives ELOOP, for a lookup
    // as well as for a removal.
    EXPECT_EQ(session->attributes(at("C/link/x.iso"), anchor).error().code, ELOOP);
    EXPECT_EQ(session->removeItem(at("C/link/x.iso"), anchor).error().code, ELOOP);
    // A path that does not lie below its anchor is a wrong argument, EINVAL, and not a missing
    // file.
    EXPECT_EQ(session->attributes(at("Documents/x.iso"), at("C", true)).error().code, EINVAL);

    ASSERT_TRUE(session->removeItem(at("C/a", true), anchor).ok());
    // Creates a new folder under the old name. A descriptor still open on the removed "a" would
    // show an empty folder, so finding "fresh.bin" proves that the session opened the new one.
    home.writeFile("C/a/fresh.bin", 10);
    EXPECT_EQ(session->attributes(at("C/a/one.bin"), anchor).error().code, ENOENT);
    EXPECT_TRUE(session->attributes(at("C/a/fresh.bin"), anchor).ok());
    ASSERT_TRUE(session->trashItem(at("C/b", true), anchor).ok());
    home.writeFile("C/b/new.bin", 10);
    EXPECT_EQ(session->contentsOfDirectory(at("C/b", true), anchor).value().size(), 1u);
    // The file behind the refused link is still there: its 400 bytes take up one block of 4096.
    EXPECT_EQ(allocatedBytes(path("Documents/x.iso")), 4096);
}

// A session lets the descriptors of shallow folders go and reaches them again through ".."
// of the folders below, taking a folder only while it is still where it was left; when one
// was moved, it starts again from the anchor.
TEST_F(LocalFileManagerTest, SessionsClimbBackOnlyIntoTheFoldersTheyLeft)
{
    // The tree is a chain of 100 folders named "d" below "C", with a marker in the tenth. The
    // first lookup goes to the bottom and the second has to come back up to the tenth.
    home.makeFolder("C");
    buildChain(path("C"), 100);
    std::string tenth = "C";
    for (int i = 0; i < 10; ++i)
        tenth += "/d";
    home.writeFile(tenth + "/marker", 10);
    home.makeFolder("elsewhere");
    std::string leaf = "C";
    for (int i = 0; i < 100; ++i)
        leaf += "/d";
    leaf += "/leaf";

    // Fewer descriptors than the path has folders, so the session cannot keep all of them open and
    // has to let some go on the way down.
    FileLimit limit(64);
    const std::unique_ptr<FileManager> session = files.session();
    // Leaves the session at the bottom of the chain, so the next lookup starts from folders that
    // are about to be moved.
    ASSERT_TRUE(session->attributes(at(leaf), homeLocation()).ok());
    // The eleventh folder now lies elsewhere: ".." of it leads there, not to the tenth.
    ASSERT_EQ(::rename(path(tenth + "/d").c_str(), path("elsewhere/d").c_str()), 0);
    // Climbing by ".." alone would end in "elsewhere", which holds no marker, so success means
    // that the session noticed the move and found the tenth folder by another way.
    const auto marker = session->attributes(at(tenth + "/marker"), homeLocation());
    ASSERT_TRUE(marker.ok()) << marker.error().description;
    EXPECT_EQ(marker.value().allocatedSize, allocatedBytes(path(tenth + "/marker")));
}

// Each operation that takes an anchor is tried on the same path, which runs through a link in the
// middle, and each must answer ELOOP without touching the file behind it.
TEST_F(LocalFileManagerTest, AnchorRefusesALinkBelowIt)
{
    home.writeFile("Documents/important/report.txt", 100);
    home.makeFolder("Library/Caches");
    makeLink(path("Documents/important"), path("Library/Caches/pkg"));
    const Location anchor = homeLocation();
    const Location through = at("Library/Caches/pkg/report.txt");

    // Without an anchor only the last component is never followed.
    EXPECT_TRUE(files.attributes(through).ok());
    EXPECT_EQ(files.attributes(through, anchor).error().code, ELOOP);
    EXPECT_EQ(files.contentsOfDirectory(at("Library/Caches/pkg", true), anchor).error().code,
              ELOOP);
    EXPECT_EQ(files.removeItem(through, anchor).error().code, ELOOP);
    EXPECT_EQ(files.trashItem(through, anchor).error().code, ELOOP);
    const auto noop = [](const WalkEntry &) {
        return WalkAction::proceed;
    };
    // The two empty arguments before the anchor are the error handler and the stop token.
    EXPECT_EQ(files.walk(at("Library/Caches/pkg", true), {}, noop, {}, {}, anchor).error().code,
              ELOOP);
    EXPECT_TRUE(itemExists(path("Documents/important/report.txt")));

    // The anchor itself may be reached through links, and must hold the path.
    makeLink(home.home(), home.root() + "/homeLink");
    // Spelled through the link, as are the paths below it: the path has to lie below the anchor as
    // written, while the link within the anchor itself is followed.
    const Location linkedAnchor = Location::fromPath(home.root() + "/homeLink", true);
    EXPECT_TRUE(
        files
            .attributes(Location::fromPath(home.root() + "/homeLink/Documents", true), linkedAnchor)
            .ok());
    // A path equal to its anchor counts as held by it.
    EXPECT_TRUE(files.contentsOfDirectory(linkedAnchor, linkedAnchor).ok());
    EXPECT_EQ(files.attributes(at("Documents", true), at("Library", true)).error().code, EINVAL);
    // The file-system root lies below no other folder.
    ASSERT_FALSE(files.attributes(Location(), anchor).ok());
    EXPECT_EQ(files.attributes(Location(), anchor).error().code, EINVAL);
    // The root is accepted when it is its own anchor, just as the linked home folder was above.
    EXPECT_TRUE(files.attributes(Location(), Location()).ok());
}

// The links lead to one folder outside the cache from two places, inside a removed tree and as the
// removed item itself, so both ways of reaching the target are covered.
TEST_F(LocalFileManagerTest, RemovesFilesFoldersAndLinksAsThemselves)
{
    home.writeFile("Library/Caches/app/data.bin", 50000);
    home.writeFile("Library/Caches/app/.hidden/x", 10);
    home.writeFile("Documents/keep/precious.txt", 100);
    makeLink(path("Documents/keep"), path("Library/Caches/app/linkInside"));
    makeLink(path("Documents/keep"), path("Library/Caches/linkToFolder"));
    makeLink(path("nowhere"), path("Library/Caches/dangling"));
    const Location anchor = homeLocation();

    ASSERT_TRUE(files.removeItem(at("Library/Caches/app", true), anchor).ok());
    EXPECT_FALSE(itemExists(path("Library/Caches/app")));
    ASSERT_TRUE(files.removeItem(at("Library/Caches/linkToFolder"), anchor).ok());
    EXPECT_FALSE(itemExists(path("Library/Caches/linkToFolder")));
    ASSERT_TRUE(files.removeItem(at("Library/Caches/dangling")).ok());
    EXPECT_FALSE(itemExists(path("Library/Caches/dangling")));
    // The target of both links still has its full 100 bytes: the links went and nothing was
    // removed through them.
    EXPECT_EQ(readText(path("Documents/keep/precious.txt")).size(), 100u);

    EXPECT_EQ(files.removeItem(at("Library/Caches/missing")).error().code, ENOENT);
    // Refused as an argument, with EINVAL, and not as something that was tried and failed.
    EXPECT_EQ(files.removeItem(Location::fromPath("/", true)).error().code, EINVAL);
}

TEST_F(LocalFileManagerTest, RemovalGoesOnPastWhatItCannotRemove)
{
    home.writeFile("C/tree/a/stuck.bin", 100);
    home.writeFile("C/tree/a/other.bin", 100);
    home.writeFile("C/tree/b/more.bin", 100);
    // Root may not delete an immutable file either, so the failure occurs whichever user runs the
    // test, where the attribute is supported.
    ImmutableFlag immutable(path("C/tree/a/stuck.bin"));
    if (!immutable.supported())
        GTEST_SKIP() << "no immutable attribute here";

    const auto removed = files.removeItem(at("C/tree", true));
    ASSERT_FALSE(removed.ok());
    // The cause must be that of the stuck file. Its parents cannot be removed either, but
    // "Directory not empty" would only be a consequence and tell the user nothing.
    EXPECT_EQ(removed.error().description, "Operation not permitted");
    EXPECT_TRUE(itemExists(path("C/tree/a/stuck.bin")));
    // A sibling in the same folder and a whole folder beside it are gone, so one failure ended
    // neither the folder's removal nor the tree's.
    EXPECT_FALSE(itemExists(path("C/tree/a/other.bin")));
    EXPECT_FALSE(itemExists(path("C/tree/b")));
}

// Another file system and a bind mount of the user's documents, each on a folder inside a
// tree: walks, listings and removals keep to the tree's own mount, whichever the kind.
TEST_F(LocalFileManagerTest, WalksListingsAndRemovalsStayOnTheMountOfTheirRoot)
{
    using Kind = FolderMount::Kind;
    for (const Kind kind : {Kind::tmpfs, Kind::bind}) {
        SCOPED_TRACE(FolderMount::name(kind));
        // Each kind of mount gets a tree of its own, so what one round leaves behind cannot affect
        // the next.
        const std::string tree = std::string("C/") + FolderMount::name(kind);
        home.writeFile("Documents/work/x.iso", 4096);
        home.writeFile(tree + "/file", 10);
        home.writeFile(tree + "/sub/y", 10);
        home.makeFolder(tree + "/mnt");
        // Lives until the end of the loop body, so every check of the round runs with the mount in
        // place.
        FolderMount mount(kind, path(tree + "/mnt"), path("Documents/work"));
        if (!mount.mounted())
            GTEST_SKIP() << "mounting is not permitted here";
        // A new tmpfs is empty and covers the folder below it, so its file can only be written
        // after mounting. The bind mount already shows the "x.iso" of "Documents/work".
        if (kind == Kind::tmpfs)
            home.writeFile(tree + "/mnt/x.iso", 4096);

        std::vector<std::string> mountPoints;
        WalkOptions options;
        // Mount points come here instead of to the visitor. Even the answer proceed does not let
        // the walk in, since "mnt/x.iso" is absent from `seen` below.
        options.onMountPoint = [&](const WalkEntry &entry) {
            mountPoints.push_back(entry.path.substr(home.home().size() + 1));
            return WalkAction::proceed;
        };
        std::vector<std::string> seen;
        for (const auto &[visited, visit] : walked(at(tree, true), options))
            seen.push_back(visited);
        // The map hands out its keys sorted, so a fixed list can be compared whatever order the
        // walk took.
        EXPECT_EQ(seen, (std::vector<std::string>{tree + "/file", tree + "/sub", tree + "/sub/y"}));
        EXPECT_EQ(mountPoints, std::vector<std::string>{tree + "/mnt"});
        // Also when entries are typed by the listing alone.
        options.lookAt = [](std::string_view name) {
            return name == "x.iso";
        };
        // "mnt" is not a chosen name, so the walk does not look at it for its size, yet must still
        // notice the mount and keep out. "x.iso" is chosen and would be counted if it did go in.
        EXPECT_EQ(walked(at(tree, true), options).count(tree + "/mnt"), 0u);
        EXPECT_EQ(walked(at(tree, true), options).count(tree + "/mnt/x.iso"), 0u);

        const auto listed = files.contentsOfDirectory(at(tree, true));
        ASSERT_TRUE(listed.ok());
        // "file" and "sub"; the mount point is left out of listings as well.
        EXPECT_EQ(listed.value().size(), 2u);
        for (const DirectoryEntry &entry : listed.value())
            EXPECT_NE(entry.url.lastPathComponent(), "mnt");
        EXPECT_TRUE(files.attributes(at(tree + "/mnt", true)).value().isMountPoint);
        EXPECT_FALSE(files.attributes(at(tree + "/sub", true)).value().isMountPoint);

        // Neither the mount point nor a folder that holds it is emptied through it.
        EXPECT_EQ(files.removeItem(at(tree + "/mnt", true)).error(), FileError::mountPoint());
        EXPECT_EQ(files.trashItem(at(tree + "/mnt", true)).error(), FileError::mountPoint());
        // The error carries a name when the mount lies inside the item, and none when the item is
        // the mount point itself, as in the two lines above.
        EXPECT_EQ(files.trashItem(at(tree, true)).error(), FileError::mountPoint("mnt"));
        // The Trash takes a tree whole or not at all: "file" is still in place after the refusal.
        // This is checked before the removal below is tried.
        EXPECT_TRUE(itemExists(path(tree + "/file")));
        const auto removed = files.removeItem(at(tree, true), homeLocation());
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.error(), FileError::mountPoint("mnt"));
        EXPECT_EQ(removed.error().description, "is a mount point");
        // Both files are still there: the one seen through the mount and the one in the user's
        // documents, which are the same file in the bind round.
        EXPECT_EQ(allocatedBytes(path(tree + "/mnt/x.iso")), 4096);
        EXPECT_EQ(allocatedBytes(path("Documents/work/x.iso")), 4096);
    }
}

// A file can have another mounted on it too: it is no entry of a walk, and neither removal
// nor the Trash takes it or the folder that holds it.
TEST_F(LocalFileManagerTest, AFileMountedOnAFileIsAMountPointToo)
{
    home.writeFile("Documents/x.iso", 4096);
    home.writeFile("C/tree/other", 10);
    home.writeFile("C/tree/seen", 10);
    // The document is mounted over "seen", so the name inside the tree now leads to the user's own
    // file.
    brimvale::testing::BindMount mount(path("Documents/x.iso"), path("C/tree/seen"));
    if (!mount.mounted())
        GTEST_SKIP() << "mounting is not permitted here";

    EXPECT_EQ(walked(at("C/tree", true)).count("C/tree/seen"), 0u);
    EXPECT_TRUE(files.attributes(at("C/tree/seen")).value().isMountPoint);
    EXPECT_EQ(files.removeItem(at("C/tree/seen")).error(), FileError::mountPoint());
    EXPECT_EQ(files.trashItem(at("C/tree/seen")).error(), FileError::mountPoint());
    EXPECT_EQ(files.trashItem(at("C/tree", true)).error(), FileError::mountPoint("seen"));
    // Comes after the Trash check, which needs the tree as it was built.
    EXPECT_EQ(files.removeItem(at("C/tree", true)).error(), FileError::mountPoint("seen"));
    EXPECT_EQ(allocatedBytes(path("Documents/x.iso")), 4096);
}

// Another thread keeps swapping a folder inside the tree for a link to a folder outside
// while the tree is removed; whatever the timing, the outside folder stays whole. Many
// files beside the folder widen the gap between reading the entries and entering it.
TEST_F(LocalFileManagerTest, FolderSwappedForALinkCannotRedirectTheRemoval)
{
    // The folder outside, whose 20 files are counted at the end. Removal through the link would
    // lower that number.
    home.makeFolder("victim");
    for (int i = 0; i < 20; ++i)
        home.writeFile("victim/v" + std::to_string(i), 10);

    // The outcome depends on timing, so the race is run 20 times, each on a fresh tree.
    for (int round = 0; round < 20; ++round) {
        const std::string tree = "C/tree" + std::to_string(round);
        for (int i = 0; i < 500; ++i)
            home.writeFile(tree + "/f" + std::to_string(i), 0);
        home.writeFile(tree + "/swap/f", 0);
        {
            // Works only within this block; the second removal runs without it and clears what the
            // contested one left behind.
            const LinkSwapper swapper(path(tree + "/swap"), path(tree + "/aside"), path("victim"));
            // Gives the swapping a moment to get going, so that the removal does not finish before
            // the first swap.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            (void)files.removeItem(at(tree, true));
        }
        (void)files.removeItem(at(tree, true));
    }
    EXPECT_EQ(fileSystemOrder(path("victim")).size(), 20u);
}

TEST_F(LocalFileManagerTest, ReadsSmallRegularFilesOnly)
{
    home.writeText("t/device.plist", "<plist/>");
    home.makeFolder("t/folder");
    makeLink(path("t/device.plist"), path("t/link.plist"));

    const auto text = files.readFile(at("t/device.plist"), 100);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "<plist/>");
    // The text is 8 bytes long. Above the limit the call fails outright and does not return the
    // first 3 bytes.
    EXPECT_EQ(files.readFile(at("t/device.plist"), 3).error().code, EFBIG);
    EXPECT_EQ(files.readFile(at("t/folder", true), 100).error().code, EISDIR);
    // The link leads to a readable file within the limit, so the refusal is due to the link alone.
    EXPECT_EQ(files.readFile(at("t/link.plist"), 100).error().code, ELOOP);
}

TEST_F(LocalFileManagerTest, ExecutableFilesAndVolumeCapacity)
{
    home.writeText("bin/tool", "#!/bin/sh\n");
    home.writeText("bin/data", "x");
    ASSERT_EQ(::chmod(path("bin/tool").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path("bin/data").c_str(), 0644), 0);
    makeLink(path("bin/tool"), path("bin/toolLink"));
    EXPECT_TRUE(files.isExecutableFile(at("bin/tool")));
    // Unlike attributes, this check follows a last link and judges the file behind it.
    EXPECT_TRUE(files.isExecutableFile(at("bin/toolLink")));
    EXPECT_FALSE(files.isExecutableFile(at("bin/data")));
    // Folders carry the execute bit as well, where it means permission to search, so the type has
    // to be checked along with the mode.
    EXPECT_FALSE(files.isExecutableFile(at("bin", true)));
    EXPECT_FALSE(files.isExecutableFile(at("bin/missing")));

    const auto capacity = files.volumeCapacity(homeLocation());
    ASSERT_TRUE(capacity.ok());
    EXPECT_GT(capacity.value().totalBytes, 0);
    // The amounts differ by machine, so only their order is fixed. Available may be lower than
    // free because a file system can keep blocks back for root.
    EXPECT_LE(capacity.value().availableBytes, capacity.value().freeBytes);
    EXPECT_LE(capacity.value().freeBytes, capacity.value().totalBytes);
}
