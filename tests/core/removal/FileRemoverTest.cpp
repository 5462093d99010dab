#include "core/removal/FileRemover.h"

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::buildChain;
using brimvale::testing::FailingFileManager;
using brimvale::testing::FileLimit;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::FolderMount;
using brimvale::testing::ImmutableFlag;
using brimvale::testing::itemExists;
using brimvale::testing::LinkSwapper;
using brimvale::testing::makeLink;
using Operation = FailingFileManager::Operation;

namespace {

class FileRemoverTest : public brimvale::testing::HomeFixture
{
protected:
    // Puts the common case in the defaults: delete at once, no explicit selection, no dry run. The
    // argument order differs from FileRemover::remove, so the flags cannot be copied across as
    // they stand.
    RemovalResult remove(const std::vector<Location> &urls, std::optional<SafetyPolicy> withPolicy,
                         RemovalStrategy strategy = RemovalStrategy::deleteImmediately(),
                         bool explicitSelection = false, bool dryRun = false)
    {
        return FileRemover::remove(urls, dryRun, strategy, withPolicy, explicitSelection, files);
    }
};

// One line per outcome: the path below the home folder, the kind and the bytes.
std::string describe(const RemovalOutcome &outcome, const std::string &home)
{
    // Needs a path below the home folder, because the prefix is cut off by length. The refusal
    // test, which has the home folder itself and a file beside it, compares locations instead.
    std::string out = outcome.url.path().substr(home.size() + 1) + " ";
    // An outcome without a kind is a failure and carries its error text instead.
    if (!outcome.kind) {
        out += "failed(" + outcome.error.value_or("?") + ")";
    } else {
        out += std::visit(
            [&](const auto &kind) -> std::string {
                using K = std::decay_t<decltype(kind)>;
                // Must be decided at compile time: the visitor is built for each kind, and the
                // reason is read just for the one that has it.
                if constexpr (std::is_same_v<K, RemovedKind::Trashed>)
                    return "trashed";
                else if constexpr (std::is_same_v<K, RemovedKind::SkippedPolicy>)
                    return "skippedPolicy(" + kind.reason + ")";
                else if constexpr (std::is_same_v<K, RemovedKind::Deleted>)
                    return "deleted";
                else
                    return "skippedChanged";
            },
            outcome.kind->value);
    }
    return out + " " + std::to_string(outcome.bytes);
}

std::vector<std::string> describe(const RemovalResult &result, const std::string &home)
{
    std::vector<std::string> out;
    for (const RemovalOutcome &outcome : result.outcomes)
        out.push_back(describe(outcome, home));
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(FileRemoverOrderTest, DeepestFirstIsStable)
{
    const auto loc = [](const char *p) {
        return Location::fromPath(p);
    };
    // Three components come before two, and two before one. Paths of equal depth keep the order
    // they were handed in, so /d/e/f stays ahead of /j/k/l.
    const std::vector<Location> sorted = FileRemover::deepestFirst(
        {loc("/a"), loc("/b/c"), loc("/d/e/f"), loc("/g/h"), loc("/i"), loc("/j/k/l")});
    EXPECT_EQ(sorted,
              (std::vector<Location>{loc("/d/e/f"), loc("/j/k/l"), loc("/b/c"), loc("/g/h"),
                                     loc("/a"), loc("/i")}));
}

TEST_F(FileRemoverTest, EmptyListGivesTheEmptyResult)
{
    const RemovalResult result = remove({}, policy());
    EXPECT_EQ(result.freedBytes, 0);
    EXPECT_EQ(result.trashedBytes, 0);
    EXPECT_EQ(result.removedCount, 0);
    EXPECT_EQ(result.skippedCount, 0);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_TRUE(result.outcomes.empty());
}

TEST_F(FileRemoverTest, AFolderAndAFileInsideItAreCountedOnce)
{
    home.writeFile("Library/Caches/app/inner.bin", 40000);
    home.writeFile("Library/Caches/app/other.bin", 20000);
    // Sizes are allocated disk space, which comes in whole blocks, so the expectation is read from
    // disk and not taken from the 40000 written.
    const std::int64_t inner = allocatedBytes(path("Library/Caches/app/inner.bin"));
    const std::int64_t other = allocatedBytes(path("Library/Caches/app/other.bin"));

    // The folder is handed in first but handled last. By then inner.bin has gone and the folder is
    // measured with other.bin alone, so the two outcomes add up without counting inner.bin twice.
    const RemovalResult result =
        remove({at("Library/Caches/app", true), at("Library/Caches/app/inner.bin")}, policy());
    EXPECT_EQ(describe(result, home.home()),
              (Lines{"Library/Caches/app/inner.bin deleted " + std::to_string(inner),
                     "Library/Caches/app deleted " + std::to_string(other)}));
    EXPECT_EQ(result.freedBytes, inner + other);
    EXPECT_EQ(result.removedCount, 2);
    EXPECT_FALSE(itemExists(path("Library/Caches/app")));
}

TEST_F(FileRemoverTest, ExistenceComesBeforeThePolicy)
{
    home.writeFile("Library/Caches/twice.bin", 100);
    const std::string bytes = std::to_string(allocatedBytes(path("Library/Caches/twice.bin")));
    // The first mention of twice.bin deletes it and the second finds nothing. The path in .ssh
    // comes last because it is one level less deep than the others.
    const RemovalResult result =
        remove({at("Library/Caches/twice.bin"), at("Library/Caches/twice.bin"), at(".ssh/gone"),
                at("Library/Caches/gone")},
               policy());
    // A vanished protected path is gone, not refused.
    EXPECT_EQ(describe(result, home.home()),
              (Lines{"Library/Caches/twice.bin deleted " + bytes,
                     "Library/Caches/twice.bin skippedChanged 0",
                     "Library/Caches/gone skippedChanged 0", ".ssh/gone skippedChanged 0"}));
    EXPECT_EQ(result.removedCount, 1);
    // A path that has vanished counts as skipped and gives no error line, so 1 removed and 3
    // skipped account for the four.
    EXPECT_EQ(result.skippedCount, 3);
    EXPECT_TRUE(result.errors.empty());
}

TEST_F(FileRemoverTest, PolicyRefusalsAndExplicitSelection)
{
    home.writeFile("Documents/mine.txt", 100);
    home.writeFile("Projects/app/.git/HEAD", 100);
    home.writeFile("Library/Caches/fine.bin", 100);
    // Lies beside the home folder, not in it.
    const std::string outside = home.root() + "/outside.bin";
    {
        const int fd = ::open(outside.c_str(), O_WRONLY | O_CREAT, 0644);
        ::close(fd);
    }

    // Explicit selection is off here, so a document is refused although it exists.
    const RemovalResult refused =
        remove({Location::fromPath(home.home(), true), at("Documents/mine.txt"),
                at("Projects/app/.git", true), Location::fromPath(outside)},
               policy());
    ASSERT_EQ(refused.outcomes.size(), 4u);
    // Deepest first; the home folder and the outside file are equally deep.
    const std::vector<std::pair<Location, std::string>> expected{
        {at("Projects/app/.git", true), ".git"},
        {at("Documents/mine.txt"), "outside permitted roots"},
        {Location::fromPath(home.home(), true), "outside permitted roots"},
        {Location::fromPath(outside), "outside permitted roots"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(refused.outcomes[i].url, expected[i].first) << i;
        // The reason must match as well: the .git folder is refused for its name, the other three
        // for their place.
        EXPECT_EQ(refused.outcomes[i].kind, RemovedKind::skippedPolicy(expected[i].second)) << i;
        EXPECT_EQ(refused.outcomes[i].bytes, 0) << i;
    }
    EXPECT_EQ(refused.skippedCount, 4);
    EXPECT_TRUE(itemExists(path("Documents/mine.txt")));
    EXPECT_TRUE(itemExists(outside));

    // The same document that was refused above goes once the caller says it was picked explicitly.
    const RemovalResult chosen =
        remove({at("Documents/mine.txt")}, policy(), RemovalStrategy::deleteImmediately(), true);
    EXPECT_EQ(chosen.removedCount, 1);
    EXPECT_FALSE(itemExists(path("Documents/mine.txt")));

    // Without a policy every existing path goes, user content included.
    home.writeFile("Documents/second.txt", 100);
    const RemovalResult unchecked = remove({at("Documents/second.txt")}, std::nullopt);
    EXPECT_EQ(unchecked.removedCount, 1);
    EXPECT_FALSE(itemExists(path("Documents/second.txt")));
}

TEST_F(FileRemoverTest, DryRunCountsWithoutTouching)
{
    home.writeFile("Library/Caches/app/inner.bin", 40000);
    const std::int64_t inner = allocatedBytes(path("Library/Caches/app/inner.bin"));
    const RemovalResult result =
        remove({at("Library/Caches/app", true), at("Library/Caches/app/inner.bin"), at("gone")},
               policy(), RemovalStrategy::moveToTrash(), false, true);
    EXPECT_EQ(result.removedCount, 2);
    // The file counts once, as the real run frees it once.
    EXPECT_EQ(result.freedBytes, inner);
    EXPECT_EQ(result.trashedBytes, 0);
    EXPECT_EQ(result.skippedCount, 1);
    EXPECT_EQ(describe(result, home.home()), Lines{"gone skippedChanged 0"});
    EXPECT_TRUE(itemExists(path("Library/Caches/app/inner.bin")));
}

TEST_F(FileRemoverTest, TrashRecordsTheNewLocationOrThePathAsHandedIn)
{
    home.writeFile("Library/Caches/a.bin", 8000);
    home.writeFile("Library/Caches/b.bin", 8000);
    const std::int64_t bytes = allocatedBytes(path("Library/Caches/a.bin"));

    const RemovalResult moved =
        remove({at("Library/Caches/a.bin")}, policy(), RemovalStrategy::moveToTrash());
    ASSERT_EQ(moved.outcomes.size(), 1u);
    // The outcome keeps the path as handed in, and the new place is held in its kind.
    EXPECT_EQ(moved.outcomes[0].url, at("Library/Caches/a.bin"));
    EXPECT_EQ(moved.outcomes[0].kind, RemovedKind::trashed(at(".local/share/Trash/files/a.bin")));
    EXPECT_EQ(moved.trashedBytes, bytes);
    // Bytes moved to the Trash still take up disk space, so they are kept apart from the freed
    // ones.
    EXPECT_EQ(moved.freedBytes, 0);

    FailingFileManager quiet(files);
    // The move still takes place, but the file manager does not say where the item went.
    quiet.reportNoTrashLocation();
    const RemovalResult unreported =
        FileRemover::remove({at("Library/Caches/b.bin")}, false, RemovalStrategy::moveToTrash(),
                            policy(), false, quiet);
    ASSERT_EQ(unreported.outcomes.size(), 1u);
    // With no new location known, the original path stands in, so a trashed outcome still has one.
    EXPECT_EQ(unreported.outcomes[0].kind, RemovedKind::trashed(at("Library/Caches/b.bin")));
    EXPECT_EQ(unreported.outcomes[0].bytes, bytes);
    EXPECT_FALSE(itemExists(path("Library/Caches/b.bin")));
}

TEST_F(FileRemoverTest, AFailedRemovalIsAnErrorLineAndTheNextPathGoesOn)
{
    home.writeFile("Library/Caches/a.bin", 8000);
    home.writeFile("Library/Caches/b.bin", 8000);
    FailingFileManager failing(files);
    // Limited to this one path, so the second file is removed normally by the same file manager.
    failing.fail(Operation::removeItem, EACCES, at("Library/Caches/a.bin"));
    std::vector<std::string> reported;

    const RemovalResult result =
        FileRemover::remove({at("Library/Caches/a.bin"), at("Library/Caches/b.bin")}, false,
                            RemovalStrategy::deleteImmediately(), policy(), false, failing,
                            [&](const std::string &line) { reported.push_back(line); });
    // The line is the item's last path component followed by the system's text for the error.
    EXPECT_EQ(result.errors, Lines{"a.bin: Permission denied"});
    // The callback gets the same lines that end up in the result.
    EXPECT_EQ(reported, result.errors);
    ASSERT_EQ(result.outcomes.size(), 2u);
    EXPECT_FALSE(result.outcomes[0].kind.has_value());
    EXPECT_EQ(result.outcomes[0].error, "a.bin: Permission denied");
    EXPECT_EQ(result.outcomes[0].bytes, 0);
    EXPECT_EQ(result.outcomes[1].kind, RemovedKind::deleted());
    // Each path ends up in exactly one of the three groups, so the counts add up to the number
    // handed in.
    EXPECT_EQ(result.removedCount + result.skippedCount
                  + static_cast<std::int64_t>(result.errors.size()),
              2);
    EXPECT_EQ(result.freedBytes, result.outcomes[1].bytes);

    // No path is given, so trashing fails whatever the item; a.bin is still there because its
    // deletion failed above.
    failing.fail(Operation::trashItem, EIO);
    const RemovalResult trashed =
        FileRemover::remove({at("Library/Caches/a.bin")}, false, RemovalStrategy::moveToTrash(),
                            policy(), false, failing);
    EXPECT_EQ(trashed.errors, Lines{"a.bin: Input/output error"});
    EXPECT_EQ(trashed.removedCount, 0);
    EXPECT_EQ(trashed.skippedCount, 0);
}

// Only a path that is gone is a silent skip: one that could not be looked at may still be
// there, and a run (a dry run too) that leaves it says so in an error line.
TEST_F(FileRemoverTest, APathThatCannotBeLookedAtIsAnErrorLineNotASkip)
{
    struct Case
    {
        int code;
        const char *line; // nothing: skipped as gone
    };
    const Case cases[] = {
        {ENOENT, nullptr},
        {ENOTDIR, nullptr},
        {EMFILE, "a.bin: Too many open files"},
        {ENFILE, "a.bin: Too many open files in system"},
        {EACCES, "a.bin: Permission denied"},
        {EIO, "a.bin: Input/output error"},
    };
    home.writeFile("Library/Caches/a.bin", 8000);
    for (const Case &c : cases) {
        for (const bool dryRun : {true, false}) {
            SCOPED_TRACE(std::string(strerrordesc_np(c.code)) + (dryRun ? ", dry run" : ""));
            FailingFileManager failing(files);
            failing.fail(Operation::attributes, c.code, at("Library/Caches/a.bin"));
            const RemovalResult result =
                FileRemover::remove({at("Library/Caches/a.bin")}, dryRun,
                                    RemovalStrategy::deleteImmediately(), policy(), false, failing);
            EXPECT_EQ(result.removedCount, 0);
            if (c.line == nullptr) {
                EXPECT_EQ(result.skippedCount, 1);
                EXPECT_TRUE(result.errors.empty());
            } else {
                EXPECT_EQ(result.skippedCount, 0);
                EXPECT_EQ(result.errors, Lines{c.line});
            }
            EXPECT_TRUE(itemExists(path("Library/Caches/a.bin")));
        }
    }
}

// A finding that holds another mount, or is one, is left whole by either strategy and in a
// dry run, with an error line that names the mount point; nothing on the mount is touched.
TEST_F(FileRemoverTest, AMountPointInsideAFindingLeavesItWholeWithAnErrorLine)
{
    using Kind = FolderMount::Kind;
    home.writeFile("Documents/work/x.iso", 8192);
    for (const Kind kind : {Kind::tmpfs, Kind::bind}) {
        SCOPED_TRACE(FolderMount::name(kind));
        // Each kind of mount gets a folder of its own, so the second round does not meet what the
        // first left behind.
        const std::string app = std::string("Library/Caches/") + (kind == Kind::bind ? "b" : "t");
        home.writeFile(app + "/data.bin", 4096);
        home.makeFolder(app + "/deep/mnt");
        FolderMount mount(kind, path(app + "/deep/mnt"), path("Documents/work"));
        // Mounting usually needs extra rights, so the test is skipped where the system refuses.
        if (!mount.mounted())
            GTEST_SKIP() << "mounting is not permitted here";
        // Written after mounting, so that the file lies on the tmpfs and not in the folder
        // underneath. The bind mount already shows the x.iso from the documents.
        if (kind == Kind::tmpfs)
            home.writeFile(app + "/deep/mnt/x.iso", 8192);
        const std::string name = at(app).lastPathComponent();

        struct Case
        {
            const char *strategy;
            RemovalStrategy removal;
            bool dryRun;
        };
        const Case cases[] = {{"delete", RemovalStrategy::deleteImmediately(), false},
                              {"trash", RemovalStrategy::moveToTrash(), false},
                              {"dry run", RemovalStrategy::deleteImmediately(), true}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.strategy);
            std::vector<std::string> reported;
            // The mount point, its parent and the folder above are handed in together, so one run
            // covers a path that is a mount and two that hold one.
            const RemovalResult result = FileRemover::remove(
                {at(app, true), at(app + "/deep", true), at(app + "/deep/mnt", true)}, c.dryRun,
                c.removal, policy(), false, files,
                [&](const std::string &line) { reported.push_back(line); });
            // Each line gives the way from the finding's own name down to the mount, so it grows
            // as the finding gets higher: mnt, then deep/mnt, then the folder's name before that.
            // Deepest first sets the order.
            EXPECT_EQ(result.errors,
                      (Lines{"mnt: is a mount point", "deep/mnt: is a mount point",
                             name + "/deep/mnt: is a mount point"}));
            EXPECT_EQ(reported, result.errors);
            EXPECT_EQ(describe(result, home.home()),
                      (Lines{app + "/deep/mnt failed(mnt: is a mount point) 0",
                             app + "/deep failed(deep/mnt: is a mount point) 0",
                             app + " failed(" + name + "/deep/mnt: is a mount point) 0"}));
            EXPECT_EQ(result.removedCount, 0);
            EXPECT_EQ(result.freedBytes + result.trashedBytes, 0);
            // An ordinary file beside the mount stays too, which shows that the mount is noticed
            // before anything in the finding is removed.
            EXPECT_TRUE(itemExists(path(app + "/data.bin")));
            EXPECT_EQ(allocatedBytes(path(app + "/deep/mnt/x.iso")), 8192);
            EXPECT_FALSE(itemExists(path(".local/share/Trash/files/" + name)));
        }
    }
    // For the bind mount this is the very file seen through the mount, so a removal that crossed
    // it would have cost the user's document.
    EXPECT_EQ(allocatedBytes(path("Documents/work/x.iso")), 8192);
}

// A folder mounted over one on the way to a finding, after the scan: a bind mount of a
// lookalike from the documents (the same file system, the same device number) or another
// file system. The path now leads onto that mount: nothing there is deleted or trashed,
// and the finding is refused with a line that says why, with or without a session's chain.
TEST_F(FileRemoverTest, AMountOverAFolderOnTheWayToAFindingIsRefusedWithALine)
{
    using Kind = FolderMount::Kind;
    const std::vector<std::string> names{"a.bin", "b.bin", "c.bin"};
    for (const std::string &name : names) {
        home.writeFile("Library/Caches/app/inner/" + name, 12288);
        home.writeFile("Documents/fake/inner/" + name, 12288);
    }
    FailingFileManager sessionless(files);
    struct Through
    {
        const char *name;
        FileManager &files;
    };
    const Through throughs[] = {{"session", files}, {"no session", sessionless}};
    const std::pair<const char *, RemovalStrategy> strategies[] = {
        {"delete", RemovalStrategy::deleteImmediately()},
        {"trash", RemovalStrategy::moveToTrash()}};
    for (const Kind kind : {Kind::bind, Kind::tmpfs}) {
        SCOPED_TRACE(FolderMount::name(kind));
        FolderMount mount(kind, path("Library/Caches/app"), path("Documents/fake"));
        if (!mount.mounted())
            GTEST_SKIP() << "mounting is not permitted here";
        for (const Through &through : throughs) {
            SCOPED_TRACE(through.name);
            for (const auto &[strategyName, strategy] : strategies) {
                SCOPED_TRACE(strategyName);
                // Each case on a whole mounted side, whatever a case before it did.
                for (const std::string &name : names)
                    home.writeFile("Library/Caches/app/inner/" + name, 12288);
                std::vector<std::string> reported;
                const RemovalResult result = FileRemover::remove(
                    {at("Library/Caches/app/inner", true), at("Library/Caches/app/inner/a.bin")},
                    false, strategy, policy(), false, through.files,
                    [&](const std::string &line) { reported.push_back(line); });
                EXPECT_EQ(describe(result, home.home()),
                          (Lines{"Library/Caches/app/inner/a.bin skippedPolicy(outside permitted "
                                 "roots) 0",
                                 "Library/Caches/app/inner skippedPolicy(outside permitted "
                                 "roots) 0"}));
                EXPECT_EQ(result.errors,
                          (Lines{"a.bin: lies beyond a mount point",
                                 "inner: lies beyond a mount point"}));
                EXPECT_EQ(reported, result.errors);
                EXPECT_EQ(result.skippedCount, 2);
                EXPECT_EQ(result.removedCount, 0);
                for (const std::string &name : names)
                    EXPECT_TRUE(itemExists(path("Library/Caches/app/inner/" + name))) << name;
                EXPECT_EQ(fileSystemOrder(path("Library/Caches/app")), Lines{"inner"});
                EXPECT_FALSE(itemExists(path(".local/share/Trash/files/inner")));
            }
        }
    }
    for (const std::string &name : names) {
        EXPECT_EQ(allocatedBytes(path("Documents/fake/inner/" + name)), 12288) << name;
        EXPECT_TRUE(itemExists(path("Library/Caches/app/inner/" + name))) << name;
    }
}

// What is in the Trash already is not moved there again, but may still go for good; a
// volume whose trash is a link says so rather than blaming the policy.
TEST_F(FileRemoverTest, TrashRefusalsAreErrorLinesThatSayWhy)
{
    home.writeFile("Library/Caches/a.iso", 4096);
    const RemovalResult first =
        remove({at("Library/Caches/a.iso")}, policy(), RemovalStrategy::moveToTrash());
    ASSERT_EQ(first.removedCount, 1);
    const Location inTrash = at(".local/share/Trash/files/a.iso");
    const RemovalResult again = remove({inTrash}, policy(), RemovalStrategy::moveToTrash(), true);
    EXPECT_EQ(again.errors, Lines{"a.iso: is already in the Trash"});
    EXPECT_EQ(again.trashedBytes, 0);
    EXPECT_TRUE(itemExists(path(".local/share/Trash/info/a.iso.trashinfo")));
    const RemovalResult deleted = remove({inTrash}, policy());
    EXPECT_EQ(deleted.removedCount, 1);
    EXPECT_FALSE(itemExists(path(".local/share/Trash/info/a.iso.trashinfo")));

    home.makeFolder("stick");
    brimvale::testing::TmpfsMount stick(path("stick"));
    if (!stick.mounted())
        GTEST_SKIP() << "mounting is not permitted here";
    home.writeFile("stick/x.iso", 4096);
    home.makeFolder("elsewhere");
    makeLink(path("elsewhere"), path("stick/.Trash-" + std::to_string(::getuid())));
    // Without a policy: with one, the stick lies beyond a mount point of the home folder.
    const RemovalResult unsafe =
        remove({at("stick/x.iso")}, std::nullopt, RemovalStrategy::moveToTrash(), true);
    EXPECT_EQ(describe(unsafe, home.home()),
              Lines{"stick/x.iso failed(x.iso: the volume's trash is not safe to use) 0"});
    EXPECT_TRUE(itemExists(path("stick/x.iso")));
    EXPECT_TRUE(fileSystemOrder(path("elsewhere")).empty());
}

// The checks found no link, but one was swapped in before the removal reached the path:
// the file manager refuses to pass it, and the path counts as refused, not as failed.
TEST_F(FileRemoverTest, ALinkSwappedInAfterTheChecksIsRefusedToo)
{
    home.writeFile("Library/Caches/a.bin", 100);
    FailingFileManager failing(files);
    // ELOOP is what the system reports for a link that may not be followed. Unlike EACCES in the
    // test above, it becomes a policy skip and gives no error line.
    failing.fail(Operation::removeItem, ELOOP);
    const RemovalResult result =
        FileRemover::remove({at("Library/Caches/a.bin")}, false,
                            RemovalStrategy::deleteImmediately(), policy(), false, failing);
    EXPECT_EQ(describe(result, home.home()),
              Lines{"Library/Caches/a.bin skippedPolicy(outside permitted roots) 0"});
    EXPECT_EQ(result.skippedCount, 1);
    EXPECT_TRUE(result.errors.empty());
}

// The picked folder itself, or a folder inside it, is swapped for a link to the user's
// documents again and again while its files are removed; whatever the timing, not a byte
// outside the picked folder goes, with either strategy.
TEST_F(FileRemoverTest, APickedFolderSwappedForALinkCostsNothingOutsideIt)
{
    // These names also occur in the picked folder, so a removal that went through the link would
    // find matching files here and delete them.
    home.writeFile("Documents/work/x.iso", 4096);
    home.writeFile("Documents/work/sub/y.bin", 4096);
    home.writeFile("Documents/work/f0", 10);
    // Checks one file for its full size and two for being there; f0 is the one numbered file that
    // both sides share.
    const auto victimIntact = [&] {
        return allocatedBytes(path("Documents/work/x.iso")) == 4096
            && itemExists(path("Documents/work/sub/y.bin"))
            && itemExists(path("Documents/work/f0"));
    };
    const Location picked = at("Downloads/big", true);
    const SafetyPolicy scoped =
        SafetyPolicy::standard(PathContext(homeLocation(), picked, {}), false);

    for (const RemovalStrategy &strategy :
         {RemovalStrategy::moveToTrash(), RemovalStrategy::deleteImmediately()}) {
        // Where the swap falls within a removal is a matter of timing, so many rounds are run for
        // each strategy.
        for (int round = 0; round < 100; ++round) {
            std::vector<Location> items{at("Downloads/big/x.iso"), at("Downloads/big/sub/y.bin"),
                                        at("Downloads/big/sub", true)};
            // Built anew in each round, since the removal and the clean-up at its end take the
            // files away.
            home.writeFile("Downloads/big/x.iso", 4096);
            home.writeFile("Downloads/big/sub/y.bin", 4096);
            for (int i = 0; i < 20; ++i) {
                home.writeFile("Downloads/big/f" + std::to_string(i), 10);
                items.push_back(at("Downloads/big/f" + std::to_string(i)));
            }
            // Odd rounds swap the picked folder, even ones the folder inside it.
            const std::string swapped = round % 2 ? "Downloads/big" : "Downloads/big/sub";
            // The target matches the swapped folder, so that the rest of each path means something
            // on both sides: sub is exchanged for the documents' own sub.
            const std::string target = round % 2 ? "Documents/work" : "Documents/work/sub";
            {
                // Swaps for just as long as this block lasts, so the check below sees a settled
                // tree. The outcome of the removal is ignored because it depends on timing.
                const LinkSwapper swapper(path(swapped), path(swapped + ".aside"), path(target));
                (void)FileRemover::remove(items, false, strategy, scoped, true, files);
            }
            // Stops at the first loss, since later rounds would start from damaged files.
            ASSERT_TRUE(victimIntact()) << "round " << round;
            // Removes a link as itself and does not follow it, so the clean-up cannot reach the
            // documents either.
            std::filesystem::remove_all(path("Downloads/big"));
        }
    }
}

// A picked folder that is a link is refused as the scan refuses it: what it leads to is
// not the folder that was picked.
TEST_F(FileRemoverTest, APickedFolderThatIsALinkIsRefused)
{
    home.writeFile("Documents/work/x.iso", 4096);
    home.makeFolder("Downloads");
    makeLink(path("Documents/work"), path("Downloads/big"));
    // The policy is built for the picked path as it is spelled, and that path is the link.
    const SafetyPolicy scoped =
        SafetyPolicy::standard(PathContext(homeLocation(), at("Downloads/big", true), {}), false);
    // Even an explicit selection does not help, since the refusal is about the way to the file.
    const RemovalResult result =
        remove({at("Downloads/big/x.iso")}, scoped, RemovalStrategy::moveToTrash(), true);
    EXPECT_EQ(describe(result, home.home()),
              Lines{"Downloads/big/x.iso skippedPolicy(outside permitted roots) 0"});
    EXPECT_EQ(allocatedBytes(path("Documents/work/x.iso")), 4096);
}

TEST_F(FileRemoverTest, AnImmutableFileFailsTheFolderWithTheSystemsText)
{
    home.writeFile("Library/Caches/tree/stuck.bin", 100);
    ImmutableFlag immutable(path("Library/Caches/tree/stuck.bin"));
    // Setting the attribute takes a file system and rights that allow it, so the test is skipped
    // elsewhere.
    if (!immutable.supported())
        GTEST_SKIP() << "no immutable attribute here";
    const RemovalResult result = remove({at("Library/Caches/tree", true)}, policy());
    // The line names the folder that was handed in, not the file inside that could not be removed.
    EXPECT_EQ(result.errors, Lines{"tree: Operation not permitted"});
}

TEST_F(FileRemoverTest, LinksAreRemovedAsThemselves)
{
    home.writeFile("Documents/important/report.txt", 100000);
    home.writeFile("Library/Caches/app/own.bin", 8000);
    makeLink(path("Documents/important"), path("Library/Caches/app/inside"));
    makeLink(path("Documents/important"), path("Library/Caches/toDocuments"));
    makeLink(path("Library/Caches/nothing"), path("Library/Caches/dangling"));
    // Read now, because the links and the file will be gone when the outcomes are compared.
    const std::int64_t own = allocatedBytes(path("Library/Caches/app/own.bin"));
    const std::int64_t linkBlocks = allocatedBytes(path("Library/Caches/toDocuments"));
    const std::int64_t danglingBlocks = allocatedBytes(path("Library/Caches/dangling"));

    // A link handed in is measured by its own blocks, not by the 100000 bytes of the report behind
    // it.
    EXPECT_EQ(FileRemover::allocatedSize(at("Library/Caches/toDocuments"), files), linkBlocks);
    // A link met inside a folder adds nothing: the total is own.bin alone.
    EXPECT_EQ(FileRemover::allocatedSize(at("Library/Caches/app", true), files), own);

    const RemovalResult result =
        remove({at("Library/Caches/app", true), at("Library/Caches/toDocuments"),
                at("Library/Caches/dangling")},
               policy());
    // The three paths are equally deep, so they come out in the order given. The dangling link
    // counts as existing, because the question is whether the link is there and not its target.
    EXPECT_EQ(describe(result, home.home()),
              (Lines{"Library/Caches/app deleted " + std::to_string(own),
                     "Library/Caches/toDocuments deleted " + std::to_string(linkBlocks),
                     "Library/Caches/dangling deleted " + std::to_string(danglingBlocks)}));
    EXPECT_FALSE(itemExists(path("Library/Caches/dangling")));
    EXPECT_TRUE(itemExists(path("Documents/important/report.txt")));
}

TEST_F(FileRemoverTest, ALinkBelowTheAllowedRootRefusesThePath)
{
    home.writeFile("Documents/important/report.txt", 100);
    home.writeFile("Library/Caches/real/cached.bin", 100);
    home.makeFolder("Library/Caches");
    // A cache folder replaced by a link to the documents after the scan.
    makeLink(path("Documents/important"), path("Library/Caches/pkg"));
    // Even a link that stays inside the root is not passed.
    makeLink(path("Library/Caches/real"), path("Library/Caches/alias"));

    for (const RemovalStrategy &strategy :
         {RemovalStrategy::deleteImmediately(), RemovalStrategy::moveToTrash()}) {
        // The same two paths serve both strategies, which works because the first round must leave
        // them untouched.
        const RemovalResult result =
            remove({at("Library/Caches/pkg/report.txt"), at("Library/Caches/alias/cached.bin")},
                   policy(), strategy);
        // Both files exist, and the second really lies in an allowed folder, but a link on the way
        // to a path is enough for a refusal.
        EXPECT_EQ(
            describe(result, home.home()),
            (Lines{"Library/Caches/pkg/report.txt skippedPolicy(outside permitted roots) 0",
                   "Library/Caches/alias/cached.bin skippedPolicy(outside permitted roots) 0"}));
        EXPECT_EQ(result.skippedCount, 2);
    }
    EXPECT_TRUE(itemExists(path("Documents/important/report.txt")));
    EXPECT_TRUE(itemExists(path("Library/Caches/real/cached.bin")));
    EXPECT_FALSE(itemExists(path(".local/share/Trash/files/report.txt")));
}

// The policy compares letter case loosely, the file system does not: a path that only the
// loose comparison places in the home folder is somewhere else on disk.
TEST_F(FileRemoverTest, APathOnlyLooselyInsideItsRootIsRefused)
{
    // Differs from the home folder in letter case alone, so the test needs a file system that
    // tells the two apart.
    const std::string other = home.root() + "/HOME/Library/Caches/x.bin";
    std::filesystem::create_directories(home.root() + "/HOME/Library/Caches");
    ::close(::open(other.c_str(), O_WRONLY | O_CREAT, 0644));

    const RemovalResult result = remove({Location::fromPath(other)}, policy());
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].kind, RemovedKind::skippedPolicy("outside permitted roots"));
    EXPECT_TRUE(itemExists(other));
}

TEST_F(FileRemoverTest, VendorCommandPathsAreDeleted)
{
    home.writeFile("Library/Caches/v.bin", 100);
    // The file itself is removed directly and recorded as deleted, with no outcome of a separate
    // kind for the command strategy.
    const RemovalResult result =
        remove({at("Library/Caches/v.bin")}, policy(),
               RemovalStrategy::vendorCommand(VendorCommand(ToolID::xcrun, {"x"}, std::nullopt, 1),
                                              VendorFallback::unavailable));
    EXPECT_EQ(result.outcomes.at(0).kind, RemovedKind::deleted());
}

// Every folder of a chain deeper than PATH_MAX and the open-file limit is listed, as the
// console cleaner lists them: the removal and the dry run reach each relative to the one
// before, measure each file once and never run out of descriptors.
TEST_F(FileRemoverTest, DeepChainsGoWithFewDescriptors)
{
    constexpr int depth = 3000;
    home.makeFolder("Library/Caches/deep");
    buildChain(path("Library/Caches/deep"), depth);
    std::vector<Location> items;
    std::string relative = "Library/Caches/deep";
    for (int i = 0; i < depth; ++i) {
        relative += "/d";
        items.push_back(at(relative, true));
    }
    items.push_back(at(relative + "/leaf"));
    const std::int64_t leaf = files.attributes(items.back(), homeLocation()).value().allocatedSize;

    FileLimit limit(64);
    const RemovalResult dry =
        remove(items, policy(), RemovalStrategy::deleteImmediately(), false, true);
    EXPECT_EQ(dry.removedCount, depth + 1);
    // The leaf counts once, however many listed folders hold it.
    EXPECT_EQ(dry.freedBytes, leaf);
    EXPECT_EQ(FileRemover::freedByRemoving(items, files), leaf);
    EXPECT_TRUE(files.exists(items.back(), homeLocation()));

    const RemovalResult real = remove(items, policy());
    EXPECT_EQ(real.removedCount, depth + 1);
    EXPECT_EQ(real.freedBytes, leaf);
    EXPECT_TRUE(real.errors.empty());
    EXPECT_FALSE(itemExists(path("Library/Caches/deep/d")));
}

TEST_F(FileRemoverTest, AllocatedSizeCountsRegularFilesOnlyAndEntersPackages)
{
    home.makeFolder("m/empty");
    home.makeFolder("m/onlyFolders/a/b");
    home.writeFile("m/apps/Tool.app/Contents/MacOS/tool", 30000);
    home.writeFile("m/apps/Other.bundle/data", 5000);
    home.writeFile("m/hidden/.secret", 7000);
    // Holds the full path, which the plain system calls below need.
    const std::string sparse = home.makeFolder("m/sparse") + "/file";
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
        // Gives the file a length of 100 MiB without writing it; the single byte after that makes
        // the file system allocate space for the start alone.
        ASSERT_EQ(::ftruncate(fd, 100 * 1024 * 1024), 0);
        ASSERT_EQ(::pwrite(fd, "x", 1, 0), 1);
        ::close(fd);
    }

    // A missing path measures 0 and raises no error, the same answer as for an empty folder.
    EXPECT_EQ(FileRemover::allocatedSize(at("m/missing"), files), 0);
    EXPECT_EQ(FileRemover::allocatedSize(at("m/empty", true), files), 0);
    // Folders add nothing of their own, however deeply nested.
    EXPECT_EQ(FileRemover::allocatedSize(at("m/onlyFolders", true), files), 0);
    // Both files lie in folders that a desktop may present as single items, and they are counted
    // all the same.
    EXPECT_EQ(FileRemover::allocatedSize(at("m/apps", true), files),
              allocatedBytes(path("m/apps/Tool.app/Contents/MacOS/tool"))
                  + allocatedBytes(path("m/apps/Other.bundle/data")));
    EXPECT_EQ(FileRemover::allocatedSize(at("m/hidden", true), files),
              allocatedBytes(path("m/hidden/.secret")));
    EXPECT_EQ(FileRemover::allocatedSize(Location::fromPath(sparse), files),
              allocatedBytes(sparse));
    // The bound separates allocated space from length, which is a hundred times as large.
    EXPECT_LT(FileRemover::allocatedSize(Location::fromPath(sparse), files), 1024 * 1024);

    const std::int64_t hidden = allocatedBytes(path("m/hidden/.secret"));
    // A plain sum over the paths: the file counts once in its folder and once for itself, unlike
    // freedByRemoving.
    EXPECT_EQ(FileRemover::totalBytes({at("m/hidden", true), at("m/hidden/.secret")}, files),
              2 * hidden);

    FailingFileManager failing(files);
    failing.fail(Operation::walk, EACCES);
    // A folder that cannot be walked measures 0, so a failure here looks the same as an empty
    // folder.
    EXPECT_EQ(FileRemover::allocatedSize(at("m/hidden", true), failing), 0);
    // A single file is measured from its attributes and not by a walk, so that is the call to fail
    // for it.
    failing.fail(Operation::attributes, EIO, at("m/hidden/.secret"));
    EXPECT_EQ(FileRemover::allocatedSize(at("m/hidden/.secret"), failing), 0);
}
