// One walk of the home folder shared by the categories of a scan run gives every category the
// results of its own walks.
#include "core/platform/ForwardingFileManager.h"
#include "core/scan/ScanEngine.h"
#include "core/scan/SharedHomeWalk.h"
#include "support/FileTreeTools.h"
#include "support/MemoryLimit.h"
#include "support/ScanEngineFixture.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brimvale;
using brimvale::testing::FixedVolumeFileManager;
using brimvale::testing::makeLink;

namespace {

constexpr off_t MiB = 1 << 20;

// Counts the deep walks made through it.
class CountingFileManager final : public ForwardingFileManager
{
public:
    using ForwardingFileManager::ForwardingFileManager;

    Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                 const WalkVisitor &visit, const WalkErrorHandler &onError,
                                 std::stop_token stop,
                                 const std::optional<Location> &anchor) const override
    {
        // The count rises before the walk is handed on, so a walk that fails or is stopped counts
        // as well. The method is const and scanned() reaches it from several threads at once,
        // hence the mutable atomic.
        ++walks;
        return ForwardingFileManager::walk(root, options, visit, onError, std::move(stop), anchor);
    }

    mutable std::atomic<int> walks{0};
};

// The tests chain the helpers: growHome() lays out the tree, scanned() runs the categories on six
// threads, and described() turns each result into lines of text that can be compared whole. Under
// a descriptor limit whole lists may differ, so there unexplained() keeps only the differences
// that no warning accounts for.
class SharedHomeWalkTest : public brimvale::testing::ScanEngineFixture
{
protected:
    // Walks on several threads, whatever the machine.
    LocalFileManager parallelFiles{4};

    // A home with something for every category, grown at random below each root, with what
    // the walks must leave out mixed in: links, packages, protected folders, user content,
    // hidden folders, name matches too deep, empty folders.
    void growHome(unsigned seed) const
    {
        // The sequence of mt19937 is fixed by the C++ standard, while the results of the library's
        // distributions are not; pick() therefore takes a plain remainder, and a seed gives the
        // same tree on each run. Adding, dropping or moving a pick() call changes everything drawn
        // after it.
        std::mt19937 random(seed);
        const auto pick = [&random](unsigned count) {
            return static_cast<unsigned>(random() % count);
        };
        // Writes count files along a wandering path below base. Before each file the path falls
        // back to base one time in three, then goes one folder deeper one time in two. Drawing
        // "deeper, a" for file 0 and "no fallback, deeper, b" for file 1 gives base/a/f0 and
        // base/a/b/f1.
        const auto tree = [&](const std::string &base, int count) {
            static const char *const parts[] = {"a",     "b",    "Cache", ".hidden", "Tool.app",
                                                "x.git", ".git", "d1",    "d2",      "node_modules",
                                                "build"};
            std::string folder = base;
            for (int i = 0; i < count; ++i) {
                if (pick(3) == 0)
                    folder = base;
                if (pick(2) == 0)
                    folder += std::string("/") + parts[pick(11)];
                // The index in the name keeps the files of one call apart even when the path comes
                // back to the same folder. Sizes run from 512 bytes to 24 times that, 12 KiB.
                home.writeFile(folder + "/f" + std::to_string(i), 512 * (1 + pick(24)));
                if (pick(9) == 0)
                    home.writeFile(folder + "/.DS_Store", 4096);
            }
        };
        const char *const entryRoots[] = {"Library/Caches",
                                          "Library/Logs",
                                          ".local/share/Trash/files",
                                          "Library/Developer/Xcode/iOS DeviceSupport",
                                          "Library/Developer/Xcode/Archives",
                                          "Library/Android/sdk/system-images",
                                          "Library/Android/sdk/ndk",
                                          ".claude/jobs",
                                          "Library/Group Containers"};
        for (const char *root : entryRoots) {
            // Counts run from 1 to 30, never 0: a tree of no files would leave no entry folder
            // behind.
            for (int entry = 0; entry < 6; ++entry)
                tree(std::string(root) + "/entry" + std::to_string(entry), 1 + pick(30));
            home.writeFile(std::string(root) + "/loose.bin", 4096 * (1 + pick(4)));
            home.makeFolder(std::string(root) + "/empty");
            // For the roots inside Library this link points to a folder above itself, so a walk
            // that followed it would come round to where it started.
            makeLink(path("Library"), path(std::string(root) + "/link"));
        }
        // These folders get 20 to 59 files each, without the entry layout used above.
        // Library/Caches/CocoaPods also lies below the Library/Caches root, so the same files
        // count towards more than one part of the tree.
        for (const char *root :
             {"Library/Developer/Xcode/DerivedData", "Library/Caches/CocoaPods",
              "Library/Android/sdk/emulator", ".gradle/caches", ".npm/_cacache", ".npm/_npx"})
            tree(root, 20 + static_cast<int>(pick(40)));
        for (const char *version : {"2022.3", "2023.1", "2023.1.1"})
            tree(std::string("Library/Application Support/Google/AndroidStudio") + version, 8);
        for (const char *version : {"1.8.0", "1.9.22"})
            tree(std::string(".konan/kotlin-native-prebuilt-macos-aarch64-") + version, 8);
        for (const char *version : {"gradle-8.4-bin", "gradle-8.5-bin"})
            tree(std::string(".gradle/wrapper/dists/") + version, 6);
        // The project names 8.5, which leaves 8.4 as the only one of the two distributions above
        // that is not in use. Without a readable wrapper file the category would withhold both,
        // and the check that gradle.wrapperDists has something to compare would lose its point.
        home.writeText("Projects/App/gradle/wrapper/gradle-wrapper.properties",
                       "distributionUrl=https\\://services.gradle.org/distributions/"
                       "gradle-8.5-bin.zip\n");

        // Containers: two above the 50 MiB floor, one with a marker, one protected.
        allocate("Library/Containers/com.example.Big/Data/blob", 60 * MiB);
        allocate("Library/Containers/com.example.Chat/Data/Library/messages/db", 52 * MiB);
        allocate("Library/Containers/com.apple.mail/Data/mail.db", 60 * MiB);
        allocate("Library/Application Support/Heavy/cache.bin", 55 * MiB);
        // Five files of at most 12 KiB, each with at most one .DS_Store of 4 KiB, make 80 KiB at
        // the most, so these eight stay far below the floor.
        for (int i = 0; i < 8; ++i)
            tree("Library/Containers/com.example.Small" + std::to_string(i) + "/Data", 5);
        tree("Library/Application Support/MobileSync/Backup", 6);

        // Projects with build folders, some too deep, hidden or empty.
        for (int i = 0; i < 6; ++i) {
            const std::string project = "Projects/p" + std::to_string(i);
            home.writeText(project + "/package.json", "{}");
            tree(project + "/src", 10);
            tree(project + "/node_modules/dep", 15);
            // Only p0, p2 and p4 get a build folder beside node_modules, so projects with one
            // match and with two are both present.
            if (i % 2 == 0)
                tree(project + "/build", 6);
        }
        tree("Projects/group/app/.next", 5);
        tree("Projects/.archived/old/node_modules", 5);
        home.makeFolder("Projects/empty/build");
        // Puts one target folder at each depth from 3 to 9 below Projects: level 2 gives
        // deep/l2/target, level 8 gives deep/l2/l3/l4/l5/l6/l7/l8/target. A depth limit anywhere
        // between them has matches on both sides.
        std::string deep = "Projects/deep";
        for (int level = 2; level <= 8; ++level) {
            deep += "/l" + std::to_string(level);
            home.writeFile(deep + "/target/out.o", 4096);
        }
        // A walk that followed this link would count the caches again as part of a project.
        makeLink(path("Library/Caches"), path("Projects/p1/dist"));

        // .DS_Store files at the search's depth limit and past it, and where it never looks.
        std::string chain;
        for (int level = 1; level <= 13; ++level) {
            // The first part goes without a slash, so the paths stay relative to the home: c1,
            // then c1/c2, down to thirteen folders.
            chain += (chain.empty() ? "" : "/") + std::string("c") + std::to_string(level);
            home.writeFile(chain + "/.DS_Store", 4096);
        }
        for (const char *place : {"Documents/old", "Desktop", "Applications/Tool.app/Contents",
                                  "Projects/p0/.git", "Library/Mail/V10"})
            home.writeFile(std::string(place) + "/.DS_Store", 4096);
        home.writeFile(".DS_Store", 0);
        // A folder, not a file, with the searched name: the shared walk and the category's own
        // walk have to agree on the type of an entry as well as on its name.
        home.makeFolder("Library/Caches/entry0/.DS_Store");
        // Following this link would lead out of the home and across the whole disk.
        makeLink("/", path("Library/Caches/root"));
        // The relative target resolves from Projects, so the link leads to the home folder itself,
        // another loop for a walk that follows links.
        makeLink("..", path("Projects/up"));
    }

    // Makes a large file without writing its contents. The blocks are really reserved, because
    // sizes are compared as allocated bytes and a file merely stretched to its length would take
    // up next to nothing. The return type must stay void: a failing ASSERT returns from this
    // function, and growHome() goes on after it.
    void allocate(const std::string &relative, off_t bytes) const
    {
        home.writeFile(relative, 0);
        const int fd = ::open(path(relative).c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // posix_fallocate returns the error number itself and does not set errno, so the result is
        // compared with 0.
        ASSERT_EQ(::posix_fallocate(fd, 0, bytes), 0);
        ::close(fd);
    }

    // Flattens a result into lines such as "cache /home/Library/Caches/big/ 4096 big 0 - -":
    // category, path with a closing slash for a folder, bytes, name, risk, detail and vendor, with
    // "-" for a missing value. Findings keep their order, so two lists are equal only when the
    // order agrees too. The "warning " and "unavailable " prefixes let other helpers tell these
    // lines from findings.
    static std::vector<std::string> described(const CategoryResult &result)
    {
        std::vector<std::string> lines;
        for (const Finding &finding : result.findings)
            lines.push_back(finding.categoryID.rawValue + " " + finding.url.markedPath() + " "
                            + std::to_string(finding.bytes) + " " + finding.displayName + " "
                            + std::to_string(rawValue(finding.risk)) + " "
                            + finding.detail.value_or("-") + " " + finding.vendorID.value_or("-"));
        for (const std::string &warning : result.warnings)
            lines.push_back("warning " + warning);
        if (result.unavailableReason)
            lines.push_back("unavailable " + *result.unavailableReason);
        return lines;
    }

    // The findings of `expected` that `got` lacks or tells otherwise, and those it has that
    // `expected` lacks, where no warning of `got` names an entry at, above or below them.
    static std::vector<std::string> unexplained(const std::vector<std::string> &expected,
                                                const std::vector<std::string> &got)
    {
        // The names that warnings speak of. The prefix "warning skip " is 13 characters long, so
        // "warning skip inner: Too many open files" has its colon at 18 and yields the 5
        // characters "inner". A change to the wording of the warning or of described() has to be
        // followed here.
        std::vector<std::string> warned;
        for (const std::string &line : got) {
            if (line.starts_with("warning skip ") && line.find(": ") != std::string::npos)
                warned.push_back(line.substr(13, line.find(": ") - 13));
        }
        const auto pathOf = [](const std::string &line) {
            const std::size_t from = line.find(' ') + 1;
            std::string path = line.substr(from, line.find(' ', from) - from);
            // Drops the closing slash of a folder but leaves the path "/" as it is.
            if (path.size() > 1 && path.ends_with('/'))
                path.pop_back();
            return path;
        };
        // A warning gives only the last part of a path, so any entry of that name on the way to
        // the finding or below it counts as the explanation. The slashes added on both sides make
        // whole parts match: "app" is found in /x/app/y but not in /x/apple/y.
        const auto explainedBy = [&](const std::string &path, const std::string &name) {
            // The finding's own folder or one above it.
            if (("/" + path + "/").find("/" + name + "/") != std::string::npos)
                return true;
            // An entry below it.
            std::error_code error;
            // The error_code forms do not throw: a path that is missing or is a plain file sets
            // the error and the loop does not run. The iterator does not follow links to folders
            // by default, so the looping links in the tree do no harm.
            for (std::filesystem::recursive_directory_iterator at(path, error), end;
                 !error && at != end; at.increment(error)) {
                if (at->path().filename() == name)
                    return true;
            }
            return false;
        };
        std::vector<std::string> out;
        const auto check = [&](const std::vector<std::string> &from,
                               const std::vector<std::string> &against) {
            for (const std::string &line : from) {
                // Lines are matched as whole strings, so a finding whose size alone changed counts
                // as absent from the other list. Warnings are skipped because they are the
                // explanation, not a difference to explain.
                if (line.starts_with("warning ")
                    || std::find(against.begin(), against.end(), line) != against.end())
                    continue;
                const std::string path = pathOf(line);
                // With no warnings at all none_of is true, and every difference is reported.
                if (std::none_of(warned.begin(), warned.end(),
                                 [&](const std::string &name) { return explainedBy(path, name); }))
                    out.push_back(line);
            }
        };
        // Both directions are needed: the first finds what was lost, the second what was added. A
        // finding of 4096 bytes told as 8192 shows up in both, once with each size.
        check(expected, got);
        check(got, expected);
        return out;
    }

    // The categories scanned six at once, as the Clean screen scans them.
    static std::map<std::string, std::vector<std::string>>
    scanned(const ScanEngine &engine, const std::vector<CleanCategory> &categories)
    {
        // One slot per category, sized before the threads start: each thread writes only to slots
        // whose index it drew, and the vector does not move, so no lock is needed.
        std::vector<std::optional<CategoryResult>> results(categories.size());
        std::atomic<std::size_t> next{0};
        {
            // The vector of threads dies at the end of this block, and a jthread joins when
            // destroyed. That is what makes the results complete before they are read, so the
            // block must stay, and results and next must be declared outside it.
            std::vector<std::jthread> threads;
            for (int t = 0; t < 6; ++t) {
                // The increment hands each index to exactly one thread. A thread leaves at the
                // first index past the end, so next finishes above the number of categories, which
                // does no harm.
                threads.emplace_back([&] {
                    for (std::size_t i = next++; i < categories.size(); i = next++)
                        results[i] = engine.scan(categories[i]);
                });
            }
        }
        // Keyed by category, so the order in which the threads finished does not show in a
        // comparison.
        std::map<std::string, std::vector<std::string>> out;
        for (const std::optional<CategoryResult> &result : results)
            out[result->categoryID.rawValue] = described(*result);
        return out;
    }
};

} // namespace

TEST_F(SharedHomeWalkTest, TheCleanScanFindsWhatEachCategorysOwnWalksFind)
{
    growHome(5);
    FixedVolumeFileManager volume(parallelFiles, 0);
    CountingFileManager counting(volume);
    const ScanEngine plain =
        engine(counting, context({at("Projects", true)}), ScanCapabilities::directDistribution());
    const std::vector<CleanCategory> &catalog = CategoryCatalog::all();

    // The reference comes from an engine without sharing, one category after another, so neither
    // the shared walk nor the threads can have influenced it.
    std::map<std::string, std::vector<std::string>> expected;
    for (const CleanCategory &category : catalog)
        expected[category.id.rawValue] = described(plain.scan(category));
    // Reads the count and sets it back to zero in one step, so the walks of the rounds below are
    // counted alone.
    const int plainWalks = counting.walks.exchange(0);
    // Every category offers something, so that each strategy's results are compared.
    for (const char *id : {"cache", "dsstore", "containers.apps", "containers.appSupport",
                           "projects.buildFolders", "gradle.wrapperDists", "konan.prebuilt",
                           "android.studioOldConfigs", "xcode.derivedData", "trash"})
        EXPECT_FALSE(expected[id].empty()) << id;

    // The threads meet in a different order from round to round, which gives a result that depends
    // on timing more chances to show. Each round asks for a fresh sharing engine.
    for (int round = 0; round < 3; ++round) {
        const ScanEngine sharing = plain.sharingWalks(catalog);
        EXPECT_EQ(scanned(sharing, catalog), expected) << "round " << round;
    }
    // One walk of the home folder for all of them, and the few the strategies make
    // elsewhere (the Gradle wrappers' search below the project folders).
    const int sharedWalks = counting.walks.exchange(0) / 3;
    // The count was taken over three rounds and divided as whole numbers: a total of 11 still
    // gives 3 and passes, 12 gives 4 and fails.
    EXPECT_LE(sharedWalks, 3);
    // Shows that the saving is real: were the plain count small as well, the limit above would
    // prove little.
    EXPECT_GT(plainWalks, 40);

    // A run of a few categories only.
    const std::vector<CleanCategory> some{catalogCategory(CategoryID::cache()),
                                          catalogCategory(CategoryID::buildFolders()),
                                          catalogCategory(CategoryID::appContainers())};
    // Taken from the run of the whole catalog, so a walk planned for three categories must give
    // each of them what it got there.
    std::map<std::string, std::vector<std::string>> someExpected;
    for (const CleanCategory &category : some)
        someExpected[category.id.rawValue] = expected[category.id.rawValue];
    EXPECT_EQ(scanned(plain.sharingWalks(some), some), someExpected);
}

TEST_F(SharedHomeWalkTest, ANameSearchThatReportsItsWarningsWalksOnItsOwn)
{
    growHome(9);
    CountingFileManager counting(parallelFiles);
    const ScanEngine plain = engine(counting, context());
    const CleanCategory &dsstore = catalogCategory(CategoryID::dsstore());
    const std::vector<std::string> expected = described(plain.scan(dsstore));
    const ScanEngine sharing = plain.sharingWalks(CategoryCatalog::all());
    // The plain scan above went through the same counter, so it is cleared before the scan under
    // test.
    counting.walks = 0;
    // Merely passing a callback makes the difference here; it ignores what it is told.
    EXPECT_EQ(described(sharing.scan(dsstore, [](const std::string &) {})), expected);
    // Has to be checked before the next scan, which passes no callback and may add a walk of its
    // own.
    EXPECT_EQ(counting.walks.load(), 1);
    EXPECT_EQ(described(sharing.scan(dsstore)), expected);
}

TEST_F(SharedHomeWalkTest, ALowOpenFileLimitLosesNothingWithoutAWarning)
{
    // Six categories at once, each walk with helpers, under limits that leave the walks a
    // handful of descriptors between them: every finding is the one without a limit, or
    // a warning names what could not be read where it lies (the finding's folder or one
    // above it, or an entry below it). Where the limit leaves room enough, nothing differs.
    growHome(3);
    FixedVolumeFileManager volume(parallelFiles, 0);
    const ScanEngine plain =
        engine(volume, context({at("Projects", true)}), ScanCapabilities::directDistribution());
    const std::vector<CleanCategory> &catalog = CategoryCatalog::all();
    // Scanned with the shared walk and no limit. The runs without sharing are held to the same
    // lists.
    const std::map<std::string, std::vector<std::string>> expected =
        scanned(plain.sharingWalks(catalog), catalog);

    for (const unsigned long limit : {20ul, 24ul, 32ul, 64ul}) {
        for (const bool sharing : {true, false}) {
            SCOPED_TRACE("limit " + std::to_string(limit) + (sharing ? ", shared walk" : ""));
            std::map<std::string, std::vector<std::string>> got;
            {
                // The limit applies only within this block. The comparison comes after it because
                // unexplained() opens folders itself and would run short of descriptors too.
                brimvale::testing::FileLimit low(limit);
                got = scanned(sharing ? plain.sharingWalks(catalog) : plain, catalog);
            }
            if (limit >= 64) {
                EXPECT_EQ(got, expected);
                continue;
            }
            // Goes by the expected categories; one that lost everything has an empty list in got,
            // and each of its findings then needs a warning. Comparing with an empty list prints
            // the offending lines when it fails.
            for (const auto &[id, lines] : expected)
                EXPECT_EQ(unexplained(lines, got[id]), std::vector<std::string>()) << id;
        }
    }
}

namespace {

// Fails to open one folder (by name) of every walk with a chosen error, as a walk reports a
// folder it cannot open: the folder is visited, then reported, and nothing below it is met.
class UnopenableFolderFileManager final : public ForwardingFileManager
{
public:
    // The name is compared with the last part of an entry's path, so each folder of that name is
    // affected, wherever it lies.
    UnopenableFolderFileManager(FileManager &inner, std::string name, int error)
        : ForwardingFileManager(inner)
        , m_name(std::move(name))
        , m_error(error)
    { }

    Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                 const WalkVisitor &visit, const WalkErrorHandler &onError,
                                 std::stop_token stop,
                                 const std::optional<Location> &anchor) const override
    {
        // Stands between the walk and the caller's visitor. The visitor is asked first, and the
        // error is raised only if it wanted to go into the folder; one it skips would not have
        // been opened, so there is nothing to report. The wrapper holds visit and onError by
        // reference, so it must not outlive this call.
        const auto failing = [&](const WalkEntry &entry) {
            const WalkAction action = visit(entry);
            if (entry.type != FileType::directory || entry.name() != m_name
                || action != WalkAction::proceed)
                return action;
            // The handler may be empty, and calling an empty std::function throws.
            if (onError)
                onError(entry.location(), FileError::fromErrno(m_error));
            return WalkAction::skipDescendants;
        };
        return ForwardingFileManager::walk(root, options, failing, onError, std::move(stop),
                                           anchor);
    }

private:
    std::string m_name;
    int m_error;
};

} // namespace

TEST_F(SharedHomeWalkTest, AResultMadeShortForWantOfDescriptorsSaysSo)
{
    home.writeFile("Library/Caches/big/inner/blob", 64 * 1024);
    home.writeFile("Library/Caches/big/blob", 4096);
    home.writeFile("Library/Caches/big/inner/.DS_Store", 4096);
    home.writeFile("Library/Caches/other/blob", 4096);
    home.writeFile("Documents/.DS_Store", 4096);
    const std::vector<CleanCategory> categories{catalogCategory(CategoryID::cache()),
                                                catalogCategory(CategoryID::dsstore())};

    struct Case
    {
        int error;
        // The lines that both categories must give, each for itself: with a shared walk the folder
        // is met once, yet neither category may be left without its warning.
        std::vector<std::string> warnings;
    };
    // An unreadable folder counts as empty without a word; one the process had no
    // descriptor for is told.
    const Case cases[] = {
        {EACCES, {}},
        {EMFILE, {"warning skip inner: Too many open files"}},
        {ENFILE, {"warning skip inner: Too many open files in system"}},
    };
    for (const Case &test : cases) {
        UnopenableFolderFileManager failing(parallelFiles, "inner", test.error);
        const ScanEngine plain = engine(failing, context());
        for (const bool sharing : {false, true}) {
            SCOPED_TRACE(std::string(std::strerror(test.error)) + (sharing ? ", shared" : ""));
            // Runs both ways with the same expectations, so sharing may not change which failures
            // are told.
            const std::map<std::string, std::vector<std::string>> got =
                scanned(sharing ? plain.sharingWalks(categories) : plain, categories);
            for (const char *id : {"cache", "dsstore"}) {
                std::vector<std::string> warnings;
                for (const std::string &line : got.at(id)) {
                    if (line.starts_with("warning "))
                        warnings.push_back(line);
                }
                EXPECT_EQ(warnings, test.warnings) << id;
            }
            // The size is what could be read, the folder's own file.
            const std::vector<std::string> &cache = got.at("cache");
            // Had inner been read, its 64 KiB blob and its .DS_Store would have been added to the
            // 4096 bytes.
            EXPECT_NE(std::find(cache.begin(), cache.end(),
                                "cache " + path("Library/Caches/big") + "/ 4096 big 0 - -"),
                      cache.end())
                << ::testing::PrintToString(cache);
        }
    }
}

TEST_F(SharedHomeWalkTest, TheCleanScanOfADeepChainFitsInBoundedMemory)
{
    // A cache 20,000 folders deep with ten-letter names, scanned as the Clean screen scans:
    // six categories at once over one shared walk, and each on its own walks.
    home.makeFolder("Library/Caches");
    // Each level adds 11 characters, a slash and ten letters, so the deepest path has some 220,000
    // and is far too long to hand to a system call whole. Keeping the full path of every folder
    // would take about 11 × 20,000² / 2 bytes, 2.2 GB.
    const int chainFiles =
        brimvale::testing::makeChain(path("Library/Caches/chain"), 20000, "abcdefghij", 100, 5000);
    home.writeFile("Library/Caches/small/blob", 4096);
    struct stat first
    {
    };
    // Measures one file of the chain; the expected size below is that times the number of files.
    // st_blocks counts units of 512 bytes, whatever the block size of the file system.
    ASSERT_EQ(::stat(path("Library/Caches/chain/abcdefghij/file").c_str(), &first), 0);
    const std::string expected = "cache " + path("Library/Caches/chain") + "/ "
        + std::to_string(chainFiles * first.st_blocks * 512) + " chain 0 - -";

    const ScanEngine plain = engine(parallelFiles, context());
    const std::vector<CleanCategory> &catalog = CategoryCatalog::all();
    for (const bool sharing : {true, false}) {
        SCOPED_TRACE(sharing ? "shared walk" : "own walks");
        // Lets the scan run within 128 MiB of address space, a small part of what full paths for
        // the chain would need. An empty string back means that the scan fitted and the lambda
        // found the expected line.
        const std::string failed = brimvale::testing::withinAddressSpace(128 << 20, [&] {
            const std::map<std::string, std::vector<std::string>> got =
                scanned(sharing ? plain.sharingWalks(catalog) : plain, catalog);
            const std::vector<std::string> &cache = got.at("cache");
            return std::find(cache.begin(), cache.end(), expected) != cache.end();
        });
        EXPECT_EQ(failed, "");
    }
}

TEST_F(SharedHomeWalkTest, AGradleVersionSearchMadeShortOffersNothing)
{
    // A project's wrapper the search could not read may name a version in use: for want of
    // descriptors nothing is offered, and the scan says why.
    home.writeFile(".gradle/wrapper/dists/gradle-8.4-bin/dist.zip", 8192);
    home.writeFile(".gradle/wrapper/dists/gradle-8.5-bin/dist.zip", 8192);
    home.writeText("Projects/App/gradle/wrapper/gradle-wrapper.properties",
                   "distributionUrl=https\\://services.gradle.org/distributions/"
                   "gradle-8.5-bin.zip\n");
    const CleanCategory &dists = catalogCategory(CategoryID::gradleDists());
    struct Case
    {
        // The errno value the gradle folder fails with; 0 stands for a run without failure.
        int error;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, {"gradle-8.4-bin"}},
        // No version found at all: withheld as ever.
        {EACCES,
         {"warning no project roots to check against \u2014 withholding gradle.wrapperDists"}},
        {EMFILE,
         {"warning skip gradle: Too many open files",
          "warning not every project could be checked \u2014 withholding gradle.wrapperDists"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.error);
        // No folder in the tree is called "-", so nothing fails in the first case. "gradle"
        // matches only the folder in the project: .gradle and gradle-8.4-bin are different names.
        UnopenableFolderFileManager failing(parallelFiles, test.error != 0 ? "gradle" : "-",
                                            test.error);
        const ScanEngine scanner = engine(failing, context({at("Projects", true)}),
                                          ScanCapabilities::directDistribution());
        const CategoryResult result = scanner.scan(dists);
        std::vector<std::string> lines;
        for (const Finding &finding : result.findings)
            lines.push_back(finding.url.lastPathComponent());
        for (const std::string &warning : result.warnings)
            lines.push_back("warning " + warning);
        // Findings come before warnings in the list, so a version offered in spite of a warning
        // would show up as an extra line.
        EXPECT_EQ(lines, test.lines);
    }
}

TEST_F(SharedHomeWalkTest, EachCallerStopsWaitingForTheWalkOnItsOwnToken)
{
    // The walk is held up (a slow disk); a second caller is stopped meanwhile and returns at
    // once, while the first still walks and gets its result.
    class HeldUpFileManager final : public ForwardingFileManager
    {
    public:
        using ForwardingFileManager::ForwardingFileManager;
        Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                     const WalkVisitor &visit, const WalkErrorHandler &onError,
                                     std::stop_token stop,
                                     const std::optional<Location> &anchor) const override
        {
            walking = true;
            // Takes no notice of the stop token. The second caller can therefore return early only
            // by giving up its own wait, not because the walk ended.
            while (!goOn.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return ForwardingFileManager::walk(root, options, visit, onError, std::move(stop),
                                               anchor);
        }
        // Set inside the const walk(), hence mutable; goOn is set from outside through a non-const
        // pointer and needs no such mark.
        mutable std::atomic<bool> walking{false};
        std::atomic<bool> goOn{false};
    };
    home.writeFile("Library/Caches/app/blob", 4096);
    const auto held = std::make_shared<HeldUpFileManager>(files);
    SharedHomeWalk::Plan plan;
    plan.entryRoots.push_back(at("Library/Caches", true));
    const SharedHomeWalk shared(std::move(plan),
                                SafetyPolicy::standard(context(), false), homeLocation(),
                                homeLocation(), held);
    const Location item = at("Library/Caches/app", true);

    std::optional<Footprint> first;
    std::jthread walker([&] { first = shared.footprint(item, {}); });
    // Makes sure the first caller is inside the walk before the second one starts. Otherwise the
    // second might begin the walk itself and be caught in the loop above.
    while (!held->walking.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::stop_source second;
    std::atomic<bool> secondReturned{false};
    std::jthread waiter([&] {
        EXPECT_EQ(shared.footprint(item, second.get_token()), std::nullopt);
        secondReturned = true;
    });
    // Gives the second caller time to start waiting. If it is slower than that, its token is
    // already stopped when it asks, and it must still return nothing, so the test does not hang on
    // this delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    second.request_stop();
    // Waits about two seconds at least before giving up. A join here would hang for good if the
    // caller did not return, since the walk is released only further down.
    for (int i = 0; i < 2000 && !secondReturned.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(secondReturned.load());
    // Released only after the check, so the second caller cannot owe its return to the walk's end.
    // The check is an EXPECT, not an ASSERT, so this line is reached even when it fails and both
    // threads can be joined.
    held->goOn = true;
    // first is written by the walker without a lock and may be read only after this join.
    walker.join();
    waiter.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes, brimvale::testing::allocatedBytes(path("Library/Caches/app/blob")));
    // Once walked, a stopped caller still gets what was measured.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(shared.footprint(item, stopped.get_token()), first);
}
