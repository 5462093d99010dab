#include "core/console/Cleaner.h"

#include "core/console/FileScanner.h"
#include "core/platform/ForwardingFileManager.h"
#include "core/text/ByteCountFormatter.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>

using namespace brimvale;
using brimvale::testing::FailingFileManager;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::FolderMount;
using brimvale::testing::itemExists;
using brimvale::testing::makeLink;
using Operation = FailingFileManager::Operation;

namespace {

class CleanerTest : public brimvale::testing::HomeFixture
{
protected:
    // The scan's result as paths below the home folder.
    std::vector<std::string> scan(CleanTarget target, const FileManager &with,
                                  std::vector<std::string> *warnings = nullptr)
    {
        std::vector<std::string> paths;
        const auto found =
            FileScanner::scan(target, homeLocation(), with, [warnings](const std::string &text) {
                if (warnings)
                    warnings->push_back(text);
            });
        for (const Location &location : found)
            paths.push_back(location.path().substr(home.home().size() + 1)
                            + (location.isDirectory() ? "/" : ""));
        return paths;
    }
    // What the cleaner's run is handed, one item at a time, checked against the scan: the
    // same items, each folder after everything listed below it, files with their entry.
    void expectItemsAsScanned(CleanTarget target)
    {
        std::vector<std::string> order;
        FileScanner::forEachItem(target, homeLocation(), files, {},
                                 [&](const Location &item, const WalkEntry *file,
                                     const std::optional<FileIdentity> &listed) {
                                     EXPECT_TRUE(listed) << item.path();
                                     EXPECT_EQ(file == nullptr, item.isDirectory()) << item.path();
                                     if (file != nullptr) {
                                         EXPECT_EQ(file->path, item.path());
                                     }
                                     order.push_back(item.path().substr(home.home().size() + 1)
                                                     + (item.isDirectory() ? "/" : ""));
                                 });
        const std::vector<std::string> scanned = scan(target, files);
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
                  std::set<std::string>(scanned.begin(), scanned.end()));
        EXPECT_EQ(order.size(), scanned.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (!order[i].ends_with('/'))
                continue;
            for (std::size_t j = i + 1; j < order.size(); ++j)
                EXPECT_FALSE(order[j].starts_with(order[i])) << order[j] << " after " << order[i];
        }
    }
    std::set<std::string> scanSet(CleanTarget target) { return asSet(scan(target, files)); }
    static std::set<std::string> asSet(const std::vector<std::string> &paths)
    {
        return {paths.begin(), paths.end()};
    }

    struct Report
    {
        CleanRunSummary summary;
        std::string out;
        std::string err;
    };
    // Runs one Cleaner with its output kept in strings. The file manager is a parameter so that a
    // test can pass a failing or swapping one.
    Report run(std::set<CleanTarget> targets, bool dryRun, FileManager &with)
    {
        std::ostringstream out, err;
        const Cleaner cleaner(std::move(targets), dryRun, with);
        Report report;
        report.summary = cleaner.run(out, err);
        report.out = out.str();
        report.err = err.str();
        return report;
    }
};

// Swaps a listed folder for a link to the documents right before the first removal, as a
// program running at the same time might.
class SwapsFolderForLink final : public ForwardingFileManager
{
public:
    SwapsFolderForLink(FileManager &inner, std::string folder, std::string target)
        : ForwardingFileManager(inner)
        , m_folder(std::move(folder))
        , m_target(std::move(target))
    { }

    Result<Done, FileError>
    removeItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override
    {
        // Swaps once only; a second rename would move the link just made instead of the folder.
        if (!m_swapped) {
            m_swapped = true;
            // The folder has to move aside first, since a link cannot be created under a name
            // still in use.
            std::rename(m_folder.c_str(), (m_folder + ".moved").c_str());
            makeLink(m_target, m_folder);
        }
        // The item and its anchor are passed on unchanged, so the path from the scan now leads
        // through the link.
        return inner().removeItem(item, anchor);
    }

private:
    std::string m_folder;
    std::string m_target;
    bool m_swapped = false;
};

// Hands every call on, sessions and the one-step removal of empty folders too, as the
// real file manager offers them, and calls a hook before a walk's visitor sees an entry and
// before an item is looked at, in its sessions as well: to change the tree at a chosen
// moment of a run.
class Hooked final : public ForwardingFileManager
{
public:
    struct Hooks
    {
        std::function<void(const WalkEntry &)> beforeEntry;
        std::function<void(const Location &)> beforeLook;
    };

    Hooked(FileManager &inner, std::shared_ptr<Hooks> hooks)
        : ForwardingFileManager(inner)
        , m_hooks(std::move(hooks))
    { }
    Hooked(std::unique_ptr<FileManager> session, std::shared_ptr<Hooks> hooks)
        : ForwardingFileManager(*session)
        , m_session(std::move(session))
        , m_hooks(std::move(hooks))
    { }

    std::unique_ptr<FileManager> session() const override
    {
        std::unique_ptr<FileManager> innerSession = inner().session();
        if (!innerSession)
            return nullptr;
        return std::make_unique<Hooked>(std::move(innerSession), m_hooks);
    }
    Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const override
    {
        if (m_hooks->beforeLook)
            m_hooks->beforeLook(item);
        return inner().attributes(item, anchor);
    }
    Result<Done, FileError>
    walk(const Location &root, const WalkOptions &options, const WalkVisitor &visit,
         const WalkErrorHandler &onError, std::stop_token stop = {},
         const std::optional<Location> &anchor = std::nullopt) const override
    {
        const WalkVisitor hooked = [&](const WalkEntry &entry) {
            if (m_hooks->beforeEntry)
                m_hooks->beforeEntry(entry);
            return visit(entry);
        };
        return inner().walk(root, options, hooked, onError, std::move(stop), anchor);
    }
    Result<Done, FileError>
    removeEmptyFolder(const Location &item,
                      const std::optional<Location> &anchor = std::nullopt) override
    {
        return inner().removeEmptyFolder(item, anchor);
    }

private:
    std::unique_ptr<FileManager> m_session;
    std::shared_ptr<Hooks> m_hooks;
};

// The allocated bytes of a file, -1 when it is gone.
std::int64_t bytesOf(const std::string &file)
{
    return itemExists(file) ? brimvale::testing::allocatedBytes(file) : -1;
}

// How many times `part` occurs in `text`.
std::size_t occurrences(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(CleanerTest, FolderWalkListsEverythingButBlockedEntriesAndTheirFolders)
{
    home.writeFile("Library/Caches/com.example/a.bin", 10);
    home.writeFile("Library/Caches/.hidden/h", 10);
    home.writeFile("Library/Caches/Tool.app/Contents/Info.plist", 10);
    home.writeFile("Library/Caches/tools/Docker/keep", 10);
    home.writeFile("Library/Caches/tools/other", 10);
    home.writeFile("Library/Caches/x/y/com.apple.Xcode/z", 10);
    home.writeFile("Library/Caches/x/w", 10);
    home.writeFile("Library/Caches/iCloud/z", 10);
    makeLink(home.home() + "/Documents", path("Library/Caches/docs"));
    home.writeFile("Documents/private", 10);

    EXPECT_EQ(scanSet(CleanTarget::cache),
              (std::set<std::string>{
                  "Library/Caches/com.example/",
                  "Library/Caches/com.example/a.bin",
                  "Library/Caches/.hidden/",
                  "Library/Caches/.hidden/h",
                  "Library/Caches/Tool.app/",
                  "Library/Caches/Tool.app/Contents/",
                  "Library/Caches/Tool.app/Contents/Info.plist",
                  // the link itself, never what it points to
                  "Library/Caches/docs",
                  "Library/Caches/tools/other",
                  "Library/Caches/x/w",
              }));
    // Folders come before what they hold.
    const std::vector<std::string> order = scan(CleanTarget::cache, files);
    const auto at = [&order](const std::string &p) {
        return std::find(order.begin(), order.end(), p) - order.begin();
    };
    EXPECT_LT(at("Library/Caches/com.example/"), at("Library/Caches/com.example/a.bin"));
    expectItemsAsScanned(CleanTarget::cache);

    EXPECT_TRUE(scanSet(CleanTarget::logs).empty()) << "no logs folder";
}

TEST_F(CleanerTest, TrashWalkAndDsStoreSearch)
{
    home.writeFile(".local/share/Trash/files/gone.txt", 10);
    home.writeText(".local/share/Trash/info/gone.txt.trashinfo", "[Trash Info]\n");
    EXPECT_EQ(scanSet(CleanTarget::trash),
              (std::set<std::string>{".local/share/Trash/files/gone.txt"}));

    home.writeFile(".DS_Store", 1);
    home.writeFile("Projects/a/.DS_Store", 1);
    home.writeFile("Projects/a/.DS_Store.bak", 1);
    home.writeFile("Library/Containers/com.x/Data/.DS_Store", 1);
    home.writeFile("Library/Caches/Xcode/.DS_Store", 1);
    home.writeFile(".docker/.DS_Store", 1);
    // A folder of that name is searched through, not listed: removing it would take the
    // blocked folder inside along.
    home.writeFile("Projects/b/.DS_Store/Docker/keep", 1);
    home.writeFile("Projects/b/.DS_Store/c/.DS_Store", 1);
    EXPECT_EQ(scanSet(CleanTarget::dsstore),
              (std::set<std::string>{".DS_Store", "Projects/a/.DS_Store",
                                     "Projects/b/.DS_Store/c/.DS_Store"}));
    expectItemsAsScanned(CleanTarget::trash);
    expectItemsAsScanned(CleanTarget::dsstore);
    run({CleanTarget::dsstore}, false, files);
    EXPECT_TRUE(itemExists(path("Projects/b/.DS_Store/Docker/keep")));
    EXPECT_FALSE(itemExists(path("Projects/a/.DS_Store")));
}

TEST_F(CleanerTest, UnreadableFolderIsAWarning)
{
    home.writeFile("Library/Caches/a", 10);
    FailingFileManager failing(files);
    // No path is given, so the walk of the target's top folder fails, and the warning names Caches
    // itself.
    failing.fail(Operation::walk, EACCES);
    std::vector<std::string> warnings;
    EXPECT_TRUE(scan(CleanTarget::cache, failing, &warnings).empty());
    EXPECT_EQ(warnings, (std::vector<std::string>{"skip Caches: Permission denied"}));

    const Report report = run({CleanTarget::cache}, false, failing);
    EXPECT_EQ(report.out, "cache: nothing to clean\n---\nFreed total: Zero KB\n");
    EXPECT_EQ(report.err, "Warning: skip Caches: Permission denied\n");
    // A folder that cannot be read is only a warning: it does not count as a failure, and the
    // target is reported as having nothing to clean.
    EXPECT_EQ(report.summary.failureCount, 0);
}

TEST_F(CleanerTest, NoTargets)
{
    // Without targets there are no target lines, only the separator and the total; a dry run puts
    // its heading and a second separator before them.
    EXPECT_EQ(run({}, false, files).out, "---\nFreed total: Zero KB\n");
    EXPECT_EQ(run({}, true, files).out,
              "Dry run (no files will be deleted)\n---\n---\nWould free total: Zero KB\n");
}

TEST_F(CleanerTest, FailedRemovalsAreErrorLinesAndTheRestGoes)
{
    home.writeFile("Library/Caches/stuck", 4096);
    home.writeFile("Library/Caches/loose", 4096);
    // Measured before the run, because the file is gone afterwards.
    const std::int64_t loose = brimvale::testing::allocatedBytes(path("Library/Caches/loose"));
    FailingFileManager failing(files);
    failing.fail(Operation::removeItem, EPERM, at("Library/Caches/stuck"));

    const Report report = run({CleanTarget::cache}, false, failing);
    EXPECT_EQ(report.err, "Error: stuck: Operation not permitted\n");
    // The summary holds the bytes of the removed file alone and one failure; the stuck file adds
    // nothing to the total.
    EXPECT_EQ(report.summary, (CleanRunSummary{loose, 1}));
    EXPECT_EQ(report.out,
              "cache: Removed 1 item(s), " + formatByteCount(loose)
                  + "\n---\nFreed total: " + formatByteCount(loose) + "\n");
    EXPECT_TRUE(itemExists(path("Library/Caches/stuck")));
    EXPECT_FALSE(itemExists(path("Library/Caches/loose")));
}

// A file that could not go keeps its folder: on its turn the folder goes only if empty, so
// the file is not taken along by a removal of the whole folder.
TEST_F(CleanerTest, AFolderGoesOnlyEmptyOnItsTurn)
{
    home.writeFile("Library/Caches/dir/stuck", 4096);
    home.writeFile("Library/Caches/dir/loose", 4096);
    FailingFileManager failing(files);
    failing.fail(Operation::removeItem, EPERM, at("Library/Caches/dir/stuck"));

    const Report report = run({CleanTarget::cache}, false, failing);
    EXPECT_EQ(report.err,
              "Error: stuck: Operation not permitted\nError: dir: Directory not empty\n");
    EXPECT_EQ(report.summary.failureCount, 2);
    EXPECT_TRUE(itemExists(path("Library/Caches/dir/stuck")));
    EXPECT_FALSE(itemExists(path("Library/Caches/dir/loose")));
}

TEST_F(CleanerTest, DryRunCountsEachFileOnce)
{
    home.writeFile("Library/Caches/a/b/c/deep", 8192);
    home.writeFile("Library/Caches/a/top", 4096);
    const std::int64_t bytes = brimvale::testing::allocatedBytes(path("Library/Caches/a/b/c/deep"))
        + brimvale::testing::allocatedBytes(path("Library/Caches/a/top"));
    const Report dry = run({CleanTarget::cache}, true, files);
    EXPECT_EQ(dry.summary.totalBytes, bytes);
    // The 5 items are a, a/b, a/b/c, deep and top. Adding up each listed folder's full size would
    // count deep four times: for itself and for each of the three folders above it.
    EXPECT_NE(dry.out.find("cache: Would remove 5 item(s), "), std::string::npos) << dry.out;
    const Report real = run({CleanTarget::cache}, false, files);
    // The dry run left the files in place, so the real run starts from the same tree and has to
    // free exactly the bytes announced.
    EXPECT_EQ(real.summary.totalBytes, bytes);
}

TEST_F(CleanerTest, ALinkSwappedInAfterTheScanCannotCarryTheRemovalAway)
{
    home.writeFile("Library/Caches/a/f", 10);
    home.writeFile("Documents/f", 10);
    SwapsFolderForLink swapping(files, path("Library/Caches/a"), path("Documents"));

    const Report report = run({CleanTarget::cache}, false, swapping);
    // The file beyond the link is skipped as the screens skip it, by the policy, without a
    // line; the link is not the folder that was listed there, and stays with one.
    EXPECT_EQ(report.err, "Error: a: was replaced since it was listed\n");
    EXPECT_EQ(report.summary.failureCount, 1);
    EXPECT_TRUE(itemExists(path("Documents/f")));
    EXPECT_TRUE(itemExists(path("Library/Caches/a")));
    EXPECT_TRUE(itemExists(path("Library/Caches/a.moved/f")));
    EXPECT_NE(report.out.find("cache: Removed 0 item(s), "), std::string::npos) << report.out;
}

TEST_F(CleanerTest, ALowOpenFileLimitLosesNothingWithoutAWord)
{
    // Deep and wide enough that the walks, with their helpers, and the remover's own opens
    // want more descriptors than the limits below leave: each run tells what the one without
    // a limit tells, or a warning or error line names what it could not read or remove where
    // the difference lies. Where the limit leaves room enough, nothing differs.
    const auto grow = [this] {
        for (int top = 0; top < 6; ++top) {
            std::string folder = "t" + std::to_string(top);
            for (int level = 0; level < 10; ++level) {
                folder += "/l" + std::to_string(level);
                for (const char *root : {"Library/Caches/", "Library/Logs/", "Projects/"}) {
                    home.writeFile(root + folder + "/f" + std::to_string(level), 10);
                    home.writeFile(root + folder + "/.DS_Store", 10);
                }
            }
        }
    };
    // The files left in the home folder, by their paths below it.
    const auto left = [this] {
        std::set<std::string> found;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(home.home())) {
            if (entry.is_regular_file())
                found.insert(entry.path().string().substr(home.home().size() + 1));
        }
        return found;
    };
    // Whether a line of `err` names one of the entries on the way to `file`.
    const auto named = [](const std::string &err, const std::string &file) {
        std::set<std::string> words;
        std::string word;
        for (const char c : err + "\n") {
            if (c == ' ' || c == '/' || c == ':' || c == '\n') {
                if (!word.empty())
                    words.insert(word);
                word.clear();
            } else {
                word += c;
            }
        }
        std::size_t from = 0;
        for (std::size_t at; (at = file.find('/', from)) != std::string::npos; from = at + 1) {
            if (words.count(file.substr(from, at - from)) != 0)
                return true;
        }
        return words.count(file.substr(from)) != 0;
    };
    const std::set<CleanTarget> all{CleanTarget::cache, CleanTarget::logs, CleanTarget::trash,
                                    CleanTarget::dsstore};
    grow();
    const Report unlimited = run(all, true, files);
    ASSERT_TRUE(unlimited.err.empty()) << unlimited.err;
    const Report removing = run(all, false, files);
    ASSERT_TRUE(removing.err.empty()) << removing.err;
    const std::set<std::string> kept = left();

    for (const unsigned long limit : {20ul, 24ul, 32ul, 64ul}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        grow();
        Report dry;
        Report real;
        {
            brimvale::testing::FileLimit low(limit);
            dry = run(all, true, files);
            real = run(all, false, files);
        }
        if (limit >= 64) {
            EXPECT_EQ(dry.out, unlimited.out);
            EXPECT_EQ(dry.err, "");
            EXPECT_EQ(real.out, removing.out);
            EXPECT_EQ(real.err, "");
        } else if (dry.out != unlimited.out) {
            const bool said = dry.err.find("Warning: ") != std::string::npos
                || dry.err.find("Error: ") != std::string::npos;
            EXPECT_TRUE(said) << "differs without a word:\n" << dry.out;
        }
        for (const std::string &file : left()) {
            if (kept.count(file) == 0) {
                EXPECT_TRUE(named(real.err, file)) << file << " left without a word:\n"
                                                   << real.err;
            }
        }
    }
}

// A folder the walk has listed gets a mount on top before its files are removed: a bind
// mount of a lookalike from the documents (same file system, same device number) or another
// file system. The files are removed by name, and those names now lead onto the mount:
// nothing there goes, each says so, and so does the folder, now a mount point.
TEST_F(CleanerTest, AMountOverAListedFolderLosesNothingOnItsOtherSide)
{
    using Kind = FolderMount::Kind;
    constexpr std::size_t count = 40;
    LocalFileManager single(1);
    const std::pair<const char *, FileManager *> throughs[] = {{"helpers", &files},
                                                               {"one worker", &single}};
    for (const Kind kind : {Kind::bind, Kind::tmpfs}) {
        for (const auto &[name, through] : throughs) {
            SCOPED_TRACE(std::string(FolderMount::name(kind)) + ", " + name);
            for (std::size_t i = 0; i < count; ++i) {
                home.writeFile("Library/Caches/app/f" + std::to_string(i), 10);
                home.writeFile("Documents/fake/f" + std::to_string(i), 4096);
            }
            std::unique_ptr<FolderMount> mount;
            const auto hooks = std::make_shared<Hooked::Hooks>();
            hooks->beforeEntry = [&](const WalkEntry &entry) {
                if (mount || !entry.path.starts_with(path("Library/Caches/app/")))
                    return;
                mount = std::make_unique<FolderMount>(kind, path("Library/Caches/app"),
                                                      path("Documents/fake"));
                for (std::size_t i = 0; kind == Kind::tmpfs && mount->mounted() && i < count; ++i)
                    home.writeFile("Library/Caches/app/f" + std::to_string(i), 4096);
            };
            Hooked hooked(*through, hooks);

            const Report report = run({CleanTarget::cache}, false, hooked);
            ASSERT_TRUE(mount);
            if (!mount->mounted())
                GTEST_SKIP() << "mounting is not permitted here";
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(bytesOf(path("Library/Caches/app/f" + std::to_string(i))), 4096) << i;
            EXPECT_EQ(occurrences(report.err, ": lies beyond a mount point\n"), count)
                << report.err;
            EXPECT_EQ(occurrences(report.err, "Error: app: is a mount point\n"), 1) << report.err;
            EXPECT_EQ(occurrences(report.err, "\n"), count + 1) << report.err;
            EXPECT_EQ(report.summary.failureCount, static_cast<std::int64_t>(count + 1));
            EXPECT_NE(report.out.find("cache: Removed 0 item(s), "), std::string::npos)
                << report.out;

            mount.reset();
            // What the walk listed is still behind where the mount was, untouched too.
            EXPECT_EQ(fileSystemOrder(path("Library/Caches/app")).size(), count);
            if (kind == Kind::bind) {
                EXPECT_EQ(fileSystemOrder(path("Documents/fake")).size(), count);
            }
            std::filesystem::remove_all(path("Library/Caches/app"));
            std::filesystem::remove_all(path("Documents/fake"));
        }
    }
}

// A folder of the walk, its contents removed, exchanged in one step (renameat2) with a
// lookalike from the documents right before the folder's own turn: the lookalike is not the
// folder that was listed, and nothing of it goes.
TEST_F(CleanerTest, AFolderExchangedForALookalikeAfterItsContentsWentStaysWithAnErrorLine)
{
    const std::vector<std::string> listed{"c0", "c1", "sub/s0", "sub/s1"};
    const std::vector<std::string> decoys{"c0",     "c1",       "sub/s0",
                                          "sub/s1", "mine.txt", "deeper/d/mine.txt"};
    LocalFileManager single(1);
    const std::pair<const char *, FileManager *> throughs[] = {{"helpers", &files},
                                                               {"one worker", &single}};
    for (const auto &[name, through] : throughs) {
        SCOPED_TRACE(name);
        for (const std::string &file : listed)
            home.writeFile("Library/Caches/app/" + file, 10);
        for (const std::string &file : decoys)
            home.writeFile("Documents/fake/" + file, 4096);

        bool exchanged = false;
        int exchangeError = 0;
        const auto hooks = std::make_shared<Hooked::Hooks>();
        hooks->beforeLook = [&](const Location &item) {
            if (exchanged || item.path() != path("Library/Caches/app"))
                return;
            exchanged = true;
            if (::renameat2(AT_FDCWD, path("Library/Caches/app").c_str(), AT_FDCWD,
                            path("Documents/fake").c_str(), RENAME_EXCHANGE)
                != 0)
                exchangeError = errno;
        };
        Hooked hooked(*through, hooks);

        const Report report = run({CleanTarget::cache}, false, hooked);
        ASSERT_TRUE(exchanged);
        if (exchangeError != 0)
            GTEST_SKIP() << "the file system cannot exchange folders: "
                         << ::strerrordesc_np(exchangeError);
        EXPECT_EQ(report.err, "Error: app: was replaced since it was listed\n");
        EXPECT_EQ(report.summary.failureCount, 1);
        for (const std::string &file : decoys)
            EXPECT_EQ(bytesOf(path("Library/Caches/app/" + file)), 4096) << file;
        // The folder that was listed went empty and stays so, where the lookalike was.
        EXPECT_TRUE(fileSystemOrder(path("Documents/fake")).empty());
        std::filesystem::remove_all(path("Library/Caches/app"));
        std::filesystem::remove_all(path("Documents/fake"));
    }
}
