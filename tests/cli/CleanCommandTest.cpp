#include "core/files/LocalFileManager.h"
#include "core/platform/Subprocess.h"
#include "core/text/ByteCountFormatter.h"
#include "support/FileTreeTools.h"
#include "support/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace brimvale;
namespace fs = std::filesystem;

namespace {

struct CommandRun
{
    // The -1 remains when the program could not be started, so a check for 0, 1 or 2 fails too.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built command as a user would, with only HOME and PATH set.
CommandRun runClean(const std::string &home, std::vector<std::string> arguments)
{
    platform::SubprocessRequest request;
    request.executable = BRIMVALE_CLEAN_PATH;
    request.arguments = std::move(arguments);
    // HOME is the test's temporary home; it is what directs the program to the files the fixture
    // wrote.
    request.environment = {"HOME=" + home, "PATH=/usr/bin:/bin"};
    request.timeout = 60;
    request.captureLimit = 1 << 20;
    auto result = platform::runSubprocess(request);
    if (!result.ok()) {
        // ADD_FAILURE records the failure and goes on, which a function with a return value needs:
        // the ASSERT macros return without one.
        ADD_FAILURE() << "cannot start brimvale-clean: " << result.error().description;
        return {};
    }
    EXPECT_FALSE(result.value().timedOut);
    return {result.value().exitCode, result.value().out, result.value().err};
}

// Measures disk usage, not length: st_blocks counts units of 512 bytes, so 24 blocks give 12,288
// bytes. lstat measures a link itself rather than its target. If it fails, the expectation is
// recorded and the zeroed structure gives 0.
std::int64_t allocated(const std::string &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

// Every path below the home folder, relative to it.
std::set<std::string> tree(const std::string &home)
{
    // A set makes comparisons independent of the order in which the file system lists entries. The
    // iterator does not follow links to folders by default.
    std::set<std::string> paths;
    for (const auto &entry : fs::recursive_directory_iterator(home))
        paths.insert(fs::relative(entry.path(), home).string());
    return paths;
}

class CleanCommandTest : public ::testing::Test
{
protected:
    brimvale::testing::TempHome home;
    // Expected bytes for each target, measured from the written files because the file system
    // decides how much it allocates for a given length.
    std::int64_t cacheBytes = 0;
    std::int64_t trashBytes = 0;
    std::int64_t dsStoreBytes = 0;

    // Writes a file the program is expected to remove and adds its allocated size to the target's
    // total. Files that must stay are written with home.writeFile directly, so they never enter a
    // total.
    std::string removable(const std::string &relative, std::size_t size, std::int64_t &total)
    {
        const std::string path = home.writeFile(relative, size);
        total += allocated(path);
        return path;
    }

    void SetUp() override
    {
        // Removed: 7 entries of the caches folder, files and folders alike, hidden ones too.
        removable("Library/Caches/com.example.app/data.bin", 12'288, cacheBytes);
        removable("Library/Caches/com.example.app/sub/more.bin", 8192, cacheBytes);
        removable("Library/Caches/top.cache", 4096, cacheBytes);
        removable("Library/Caches/.hidden", 4096, cacheBytes);
        // tools holds a blocked folder: only its other contents go.
        removable("Library/Caches/tools/other.bin", 4096, cacheBytes);
        home.writeFile("Library/Caches/tools/Docker/keep.bin", 4096);
        // Blocked by name at any depth, with the folders that hold it.
        home.writeFile("Library/Caches/com.apple.Xcode/x.bin", 4096);
        home.writeFile("Library/Caches/deep/a/Xcode/k.bin", 4096);

        // The Trash: its files folder, with the information files beside it.
        removable(".local/share/Trash/files/old.txt", 4096, trashBytes);
        removable(".local/share/Trash/files/olddir/in.txt", 8192, trashBytes);
        // The information files are neither counted nor added to trashBytes, but a real run
        // removes them together with the trashed items they describe.
        home.writeText(".local/share/Trash/info/old.txt.trashinfo",
                       "[Trash Info]\nPath=/x/old.txt\n");
        home.writeText(".local/share/Trash/info/olddir.trashinfo",
                       "[Trash Info]\nPath=/x/olddir\n");

        removable(".DS_Store", 4096, dsStoreBytes);
        removable("Projects/app/.DS_Store", 4096, dsStoreBytes);
        // The search walks through blocked folders but leaves their matches alone.
        home.writeFile("Library/Containers/com.x/.DS_Store", 4096);
        home.writeFile("Library/Developer/.DS_Store", 4096);

        // Ordinary user files outside the targets; they have to survive each run.
        home.writeFile("Projects/app/main.c", 100);
        home.writeFile("Documents/doc.txt", 100);
        home.writeFile("Library/Application Support/App/state", 100);
    }

    // The full text expected for a run over all targets on the untouched fixture. The dry run
    // differs in its heading, the verb and the label of the total.
    std::string report(bool dryRun) const
    {
        const std::string verb = dryRun ? "Would remove" : "Removed";
        std::string text = dryRun ? "Dry run (no files will be deleted)\n---\n" : "";
        // The 7 are com.example.app, its data.bin, sub and sub/more.bin, then top.cache, .hidden
        // and tools/other.bin. Folders count as items but add no bytes of their own.
        text += "cache: " + verb + " 7 item(s), " + formatByteCount(cacheBytes) + "\n";
        // The fixture creates no Library/Logs folder, and a target without one is reported like an
        // empty one.
        text += "logs: nothing to clean\n";
        // The 3 are old.txt, olddir and olddir/in.txt.
        text += "trash: " + verb + " 3 item(s), " + formatByteCount(trashBytes) + "\n";
        text += "dsstore: " + verb + " 2 item(s), " + formatByteCount(dsStoreBytes) + "\n";
        text += "---\n";
        text += (dryRun ? "Would free total: " : "Freed total: ")
            + formatByteCount(cacheBytes + trashBytes + dsStoreBytes) + "\n";
        return text;
    }
};

} // namespace

TEST_F(CleanCommandTest, DryRunReportsWhatARealRunFreesAndTouchesNothing)
{
    // Taken before the run, so the last check notices a path that was removed as well as one that
    // was added.
    const std::set<std::string> before = tree(home.home());
    const CommandRun run = runClean(home.home(), {"--dry-run"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Every file is counted once, however many listed folders hold it.
    EXPECT_EQ(run.out, report(true));
    EXPECT_EQ(tree(home.home()), before);
}

TEST_F(CleanCommandTest, RealRunRemovesAllButTheBlockedEntries)
{
    const CommandRun run = runClean(home.home(), {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, report(false));
    // Comparing the whole tree catches a removal too many as well as one too few. The folders
    // Caches, files and info themselves stay, and so does each folder on the way to a blocked
    // entry.
    EXPECT_EQ(tree(home.home()),
              (std::set<std::string>{
                  ".local",
                  ".local/share",
                  ".local/share/Trash",
                  ".local/share/Trash/files",
                  ".local/share/Trash/info",
                  "Documents",
                  "Documents/doc.txt",
                  "Library",
                  "Library/Application Support",
                  "Library/Application Support/App",
                  "Library/Application Support/App/state",
                  "Library/Caches",
                  "Library/Caches/com.apple.Xcode",
                  "Library/Caches/com.apple.Xcode/x.bin",
                  "Library/Caches/deep",
                  "Library/Caches/deep/a",
                  "Library/Caches/deep/a/Xcode",
                  "Library/Caches/deep/a/Xcode/k.bin",
                  "Library/Caches/tools",
                  "Library/Caches/tools/Docker",
                  "Library/Caches/tools/Docker/keep.bin",
                  "Library/Containers",
                  "Library/Containers/com.x",
                  "Library/Containers/com.x/.DS_Store",
                  "Library/Developer",
                  "Library/Developer/.DS_Store",
                  "Projects",
                  "Projects/app",
                  "Projects/app/main.c",
              }));

    // A second run finds nothing left.
    const CommandRun again = runClean(home.home(), {"cache", "trash", "dsstore"});
    // The blocked entries are still there, yet they neither count as items nor turn the status
    // into a failure.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out,
              "cache: nothing to clean\ntrash: nothing to clean\ndsstore: nothing to "
              "clean\n---\nFreed total: Zero KB\n");
}

TEST_F(CleanCommandTest, OnlyTheNamedTargetsInTheirFixedOrder)
{
    // dsstore is named first, but logs is reported first: the order of the arguments has no
    // effect. The cache and trash bytes must not show up in the total.
    const CommandRun run = runClean(home.home(), {"dsstore", "logs", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Dry run (no files will be deleted)\n---\nlogs: nothing to clean\ndsstore: Would "
              "remove 2 item(s), "
                  + formatByteCount(dsStoreBytes)
                  + "\n---\nWould free total: " + formatByteCount(dsStoreBytes) + "\n");
}

TEST_F(CleanCommandTest, UsageErrorsAndHelp)
{
    const std::set<std::string> before = tree(home.home());
    // The first case puts a valid target before the bad one. With the tree comparison at the end
    // it shows that the whole command line is checked before anything is cleaned.
    const struct
    {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"cache", "bogus"},
         "brimvale-clean: unknown target 'bogus' (expected cache, logs, trash or dsstore)\n"},
        {{"--force"}, "brimvale-clean: unknown option '--force'\n"},
    };
    for (const auto &c : cases) {
        const CommandRun run = runClean(home.home(), c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "Try 'brimvale-clean --help'.\n");
    }
    const CommandRun help = runClean(home.home(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the help text free to change.
    EXPECT_EQ(
        help.out.rfind("Usage: brimvale-clean [--dry-run] [cache|logs|trash|dsstore]...\n", 0), 0u);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(tree(home.home()), before);
}

// Another file system and a bind mount of the user's documents inside the cleaned folders,
// and one below the home folder that the .DS_Store search passes: nothing on them is
// touched, and a listed folder that holds one stays with an error line.
TEST_F(CleanCommandTest, MountsInsideTheCleanedFoldersAreLeftIntact)
{
    using brimvale::testing::FolderMount;
    home.writeFile("Library/Caches/app/data.bin", 4096);
    home.makeFolder("Library/Caches/app/mnt");
    home.makeFolder("Library/Caches/usb");
    home.makeFolder(".local/share/Trash/files/olddir/mnt");
    home.makeFolder("media/usb");
    FolderMount documents(FolderMount::Kind::bind, home.home() + "/Library/Caches/app/mnt",
                          home.home() + "/Documents");
    FolderMount inTrash(FolderMount::Kind::bind,
                        home.home() + "/.local/share/Trash/files/olddir/mnt",
                        home.home() + "/Documents");
    FolderMount usb(FolderMount::Kind::tmpfs, home.home() + "/Library/Caches/usb");
    FolderMount media(FolderMount::Kind::tmpfs, home.home() + "/media/usb");
    if (!documents.mounted() || !inTrash.mounted() || !usb.mounted() || !media.mounted())
        GTEST_SKIP() << "mounting is not permitted here";
    home.writeFile("Library/Caches/usb/stick.bin", 4096);
    home.writeFile("media/usb/.DS_Store", 4096);
    const std::set<std::string> documentsBefore = tree(home.home() + "/Documents");

    // The dry run tells the same lines, from what its walk met.
    const CommandRun dry = runClean(home.home(), {"--dry-run"});
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_EQ(dry.err, "Error: app/mnt: is a mount point\nError: olddir/mnt: is a mount point\n");
    const CommandRun run = runClean(home.home(), {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Error: app/mnt: is a mount point\nError: olddir/mnt: is a mount point\n");
    EXPECT_EQ(tree(home.home() + "/Documents"), documentsBefore);
    EXPECT_TRUE(fs::exists(home.home() + "/Documents/doc.txt"));
    EXPECT_TRUE(fs::exists(home.home() + "/Library/Caches/usb/stick.bin"));
    EXPECT_TRUE(fs::exists(home.home() + "/media/usb/.DS_Store"));
    // What lies beside the mount points goes on its own.
    EXPECT_FALSE(fs::exists(home.home() + "/Library/Caches/app/data.bin"));
    EXPECT_FALSE(fs::exists(home.home() + "/.local/share/Trash/files/olddir/in.txt"));
    EXPECT_FALSE(fs::exists(home.home() + "/Library/Caches/top.cache"));
}

// A chain of folders far deeper than PATH_MAX and the open-file limit, each folder listed:
// the dry run counts its one file once, and the real run removes it all.
TEST_F(CleanCommandTest, DeepChainsAreCleanedWithFewDescriptors)
{
    // Each level adds the two characters "/d", so 3000 levels make a path of over 6000 characters,
    // beyond Linux's PATH_MAX of 4096.
    constexpr int depth = 3000;
    const std::string top = home.makeFolder("Library/Caches/chain");
    brimvale::testing::buildChain(top, depth);
    std::string leaf = top;
    for (int i = 0; i < depth; ++i)
        leaf += "/d";
    leaf += "/leaf";
    // allocated() would fail here, since lstat refuses a path this long. The file manager is given
    // the home folder as an anchor and can still reach the leaf.
    LocalFileManager files;
    const std::int64_t leafBytes =
        files.attributes(Location::fromPath(leaf), Location::fromPath(home.home(), true))
            .value()
            .allocatedSize;
    // The fixture's 7 items, the chain folder, its 3000 nested folders and the leaf file make
    // 3009.
    const std::string items = std::to_string(7 + 1 + depth + 1);
    const std::string bytes = formatByteCount(cacheBytes + leafBytes);

    // Lowered only once the tree is built and measured. With 64 descriptors, a walk that kept one
    // open for each level would run out long before level 3000.
    brimvale::testing::FileLimit limit(64);
    const CommandRun dry = runClean(home.home(), {"--dry-run", "cache"});
    EXPECT_EQ(dry.err, "");
    EXPECT_EQ(dry.out,
              "Dry run (no files will be deleted)\n---\ncache: Would remove " + items + " item(s), "
                  + bytes + "\n---\nWould free total: " + bytes + "\n");
    const CommandRun real = runClean(home.home(), {"cache"});
    EXPECT_EQ(real.exitCode, 0);
    EXPECT_EQ(real.err, "");
    EXPECT_EQ(real.out,
              "cache: Removed " + items + " item(s), " + bytes + "\n---\nFreed total: " + bytes
                  + "\n");
    EXPECT_FALSE(fs::exists(top));
}

TEST_F(CleanCommandTest, AFailedRemovalGivesExitStatusOne)
{
    const std::string stuck = home.writeFile("Library/Logs/stuck.log", 10);
    // An immutable file cannot be unlinked even by root, so the removal fails whichever user runs
    // the test.
    brimvale::testing::ImmutableFlag immutable(stuck);
    if (!immutable.supported())
        GTEST_SKIP() << "the file system offers no immutable attribute here";
    const CommandRun run = runClean(home.home(), {"logs"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Error: stuck.log: Operation not permitted\n");
    // An item was found but not removed, so the line reads "Removed 0 item(s)" and not "nothing to
    // clean", which is kept for an empty scan.
    EXPECT_EQ(run.out, "logs: Removed 0 item(s), Zero KB\n---\nFreed total: Zero KB\n");
    EXPECT_TRUE(fs::exists(stuck));
}
