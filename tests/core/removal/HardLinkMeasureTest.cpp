// Hard links: what is counted for a tree is what removing it frees. A file of several links
// counts once, and only when all of its links lie inside what is measured.
#include "core/console/Cleaner.h"
#include "core/removal/FileRemover.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace brimvale;

namespace {

constexpr std::size_t MB = 1000 * 1000;

class HardLinkMeasureTest : public brimvale::testing::ScanEngineFixture
{
protected:
    void link(const std::string &existing, const std::string &added) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(added)).parent_path());
        ASSERT_EQ(::link(path(existing).c_str(), path(added).c_str()), 0) << added;
    }
    std::int64_t blocks(const std::string &relative) const
    {
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(path(relative).c_str(), &st), 0) << relative;
        return static_cast<std::int64_t>(st.st_blocks) * 512;
    }
    std::int64_t available() const
    {
        return files.volumeCapacity(homeLocation()).value().freeBytes;
    }
    // What the volume gained since `before`, less the folders' own blocks, which no measure
    // counts, is what was counted; told only on the home's own volume.
    void expectGained(std::int64_t before, std::int64_t counted) const
    {
        if (!volume.mounted())
            return;
        const std::int64_t gained = available() - before;
        EXPECT_GE(gained, counted);
        EXPECT_LE(gained, counted + 16 * 4096);
    }

    // A volume of the home's own, so that nothing else changes its free space.
    brimvale::testing::TmpfsMount volume{home.home()};

    // Four trees below the caches folder, each a finding of the caches category:
    // - outside: a 4 MB link to a file kept in Documents, a 1 MB file of its own and two
    //   links of one 2 MB file;
    // - twinA and twinB: the two links of one 1.5 MB file, one in each;
    // - single: one file of 0.5 MB with one link.
    void buildTrees() const
    {
        std::filesystem::remove_all(path("Library/Caches"));
        std::filesystem::remove_all(path("Documents"));
        home.writeFile("Documents/kept.bin", 4 * MB);
        link("Documents/kept.bin", "Library/Caches/outside/kept.bin");
        home.writeFile("Library/Caches/outside/own.bin", 1 * MB);
        home.writeFile("Library/Caches/outside/pair/first.bin", 2 * MB);
        link("Library/Caches/outside/pair/first.bin", "Library/Caches/outside/second.bin");
        home.writeFile("Library/Caches/twinA/shared.bin", 1500 * 1000);
        link("Library/Caches/twinA/shared.bin", "Library/Caches/twinB/shared.bin");
        home.writeFile("Library/Caches/single/alone.bin", 500 * 1000);
    }
};

} // namespace

TEST_F(HardLinkMeasureTest, ATreeCountsWhatRemovingItAloneFrees)
{
    buildTrees();
    const std::int64_t own = blocks("Library/Caches/outside/own.bin");
    const std::int64_t pair = blocks("Library/Caches/outside/second.bin");
    const std::int64_t twin = blocks("Library/Caches/twinA/shared.bin");
    const std::int64_t alone = blocks("Library/Caches/single/alone.bin");

    struct Case
    {
        const char *item;
        std::int64_t bytes;
    };
    const Case cases[] = {
        // The link to a file kept elsewhere frees nothing; the pair inside counts once.
        {"Library/Caches/outside", own + pair},
        {"Library/Caches/outside/kept.bin", 0},
        {"Library/Caches/outside/second.bin", 0},
        {"Library/Caches/outside/pair", 0},
        {"Library/Caches/outside/own.bin", own},
        // A link whose twin lies in a sibling tree: nothing, in each.
        {"Library/Caches/twinA", 0},
        {"Library/Caches/twinB", 0},
        // Both twins inside: once.
        {"Library/Caches", own + pair + twin + alone},
        {"Library/Caches/single", alone},
        {"Library/Caches/single/alone.bin", alone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        buildTrees();
        const Location item =
            Location::fromPath(path(c.item), !std::string(c.item).ends_with(".bin"));
        EXPECT_EQ(FileRemover::allocatedSize(item, files), c.bytes);
        EXPECT_EQ(FileRemover::freedByRemoving({item}, files), c.bytes);

        const RemovalResult dry = FileRemover::remove(
            {item}, true, RemovalStrategy::deleteImmediately(), policy(), false, files);
        EXPECT_EQ(dry.freedBytes, c.bytes);

        const std::int64_t before = available();
        const RemovalResult real = FileRemover::remove(
            {item}, false, RemovalStrategy::deleteImmediately(), policy(), false, files);
        ASSERT_EQ(real.removedCount, 1);
        EXPECT_EQ(real.freedBytes, c.bytes);
        expectGained(before, real.freedBytes);
    }
}

TEST_F(HardLinkMeasureTest, FindingsAndTheirRemovalTogetherAgreeWithTheVolume)
{
    buildTrees();
    const std::int64_t own = blocks("Library/Caches/outside/own.bin");
    const std::int64_t pair = blocks("Library/Caches/outside/second.bin");
    const std::int64_t twin = blocks("Library/Caches/twinA/shared.bin");
    const std::int64_t alone = blocks("Library/Caches/single/alone.bin");
    const CleanCategory &cache = catalogCategory(CategoryID::cache());

    // The category's own measures and those of the walk shared by a scan run.
    const ScanEngine plain = engine(files, context());
    const ScanEngine sharing = plain.sharingWalks(CategoryCatalog::all());
    for (const ScanEngine *scanning : {&plain, &sharing}) {
        std::map<std::string, std::int64_t> found;
        const CategoryResult result = scanning->scan(cache);
        for (const Finding &finding : result.findings)
            found[finding.url.lastPathComponent()] = finding.bytes;
        // The twins free nothing one at a time, but both together: both are offered, and
        // the category's total counts their file once.
        const std::map<std::string, std::int64_t> expected{
            {"outside", own + pair}, {"single", alone}, {"twinA", 0}, {"twinB", 0}};
        EXPECT_EQ(found, expected) << (scanning == &plain ? "own walks" : "shared walk");
        EXPECT_EQ(result.totalBytes(), own + pair + twin + alone);
    }

    // Removed in one run, the second twin goes with its last link and frees its file.
    const std::vector<Location> all{
        at("Library/Caches/outside", true), at("Library/Caches/twinA", true),
        at("Library/Caches/twinB", true), at("Library/Caches/single", true)};
    const std::int64_t total = own + pair + twin + alone;
    EXPECT_EQ(FileRemover::freedByRemoving(all, files), total);
    EXPECT_EQ(
        FileRemover::remove(all, true, RemovalStrategy::deleteImmediately(), policy(), false, files)
            .freedBytes,
        total);
    const std::int64_t before = available();
    const RemovalResult real = FileRemover::remove(all, false, RemovalStrategy::deleteImmediately(),
                                                   policy(), false, files);
    EXPECT_EQ(real.removedCount, 4);
    EXPECT_EQ(real.freedBytes, total);
    expectGained(before, real.freedBytes);
    // The file kept elsewhere is still whole.
    EXPECT_GE(blocks("Documents/kept.bin"), static_cast<std::int64_t>(4 * MB));
}

TEST_F(HardLinkMeasureTest, TheConsoleCleanerReportsWhatItFrees)
{
    buildTrees();
    const std::int64_t total = blocks("Library/Caches/outside/own.bin")
        + blocks("Library/Caches/outside/second.bin") + blocks("Library/Caches/twinA/shared.bin")
        + blocks("Library/Caches/single/alone.bin");
    const auto run = [&](bool dryRun) {
        std::ostringstream out;
        std::ostringstream err;
        const CleanRunSummary summary = Cleaner({CleanTarget::cache}, dryRun, files).run(out, err);
        EXPECT_EQ(err.str(), "");
        return summary.totalBytes;
    };
    EXPECT_EQ(run(true), total);
    const std::int64_t before = available();
    const std::int64_t freed = run(false);
    EXPECT_EQ(freed, total);
    expectGained(before, freed);
}

// The console cleaner's dry run says, target by target and in total, what its real run
// removes and frees: one tally over the run, and what an earlier target removed is not
// counted again by a later one.
TEST_F(HardLinkMeasureTest, TheConsoleDryRunTellsWhatTheRealRunDoes)
{
    if (!volume.mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here, so the volume cannot tell";
    struct Case
    {
        const char *name;
        std::set<CleanTarget> targets;
        std::function<void()> build;
    };
    const std::vector<Case> cases{
        {"a cache file linked into the logs",
         {CleanTarget::cache, CleanTarget::logs},
         [&] {
             home.writeFile("Library/Caches/app/blob", 100 * 1000);
             link("Library/Caches/app/blob", "Library/Logs/app/blob.log");
             home.writeFile("Library/Logs/app/own.log", 50 * 1000);
         }},
        {"a .DS_Store inside the caches",
         {CleanTarget::cache, CleanTarget::dsstore},
         [&] {
             home.writeFile("Library/Caches/app/.DS_Store", 100 * 1000);
             home.writeFile("Library/Caches/app/data", 20 * 1000);
             home.writeFile("Projects/.DS_Store", 4 * 1000);
         }},
        {"a .DS_Store inside the Trash",
         {CleanTarget::trash, CleanTarget::dsstore},
         [&] {
             home.writeFile(".local/share/Trash/files/old/.DS_Store", 100 * 1000);
             home.writeFile(".local/share/Trash/files/old/draft.txt", 30 * 1000);
         }},
        {"links in every target",
         {CleanTarget::cache, CleanTarget::logs, CleanTarget::trash, CleanTarget::dsstore},
         [&] {
             home.writeFile("Library/Caches/a/x/one", 200 * 1000);
             link("Library/Caches/a/x/one", "Library/Caches/b/one");
             link("Library/Caches/a/x/one", ".local/share/Trash/files/t/one");
             home.writeFile("Library/Logs/l/.DS_Store", 8 * 1000);
             link("Library/Logs/l/.DS_Store", "Documents/.DS_Store");
             home.writeFile("Documents/kept", 40 * 1000);
             link("Documents/kept", "Library/Caches/b/kept");
         }},
    };
    const auto run = [&](const std::set<CleanTarget> &targets, bool dryRun) {
        std::ostringstream out;
        std::ostringstream err;
        const CleanRunSummary summary = Cleaner(targets, dryRun, files).run(out, err);
        EXPECT_EQ(err.str(), "");
        std::string report = out.str();
        // The dry run's words for what the real run says.
        if (dryRun) {
            report.erase(0, report.find("---\n") + 4);
            for (const auto &[said, done] :
                 {std::pair<std::string, std::string>{"Would remove", "Removed"},
                  {"Would free total", "Freed total"}}) {
                for (std::size_t at = report.find(said); at != std::string::npos;
                     at = report.find(said, at))
                    report.replace(at, said.size(), done);
            }
        }
        return std::pair(report, summary.totalBytes);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *folder : {"Library", "Documents", "Projects", ".local"})
            std::filesystem::remove_all(path(folder));
        c.build();
        const auto [said, wouldFree] = run(c.targets, true);
        const std::int64_t before = available();
        const auto [done, freed] = run(c.targets, false);
        EXPECT_EQ(said, done);
        EXPECT_EQ(wouldFree, freed);
        expectGained(before, freed);
    }
}

// A dry run tells what a real run of the same list frees, however the links of one file are
// spread over the listed paths: the file goes with the last of its links that the run removes.
TEST_F(HardLinkMeasureTest, ADryRunOfAListFreesWhatTheRealRunFrees)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> paths;
        // Whether the real run frees the file of two links.
        bool freesThePair;
    };
    const std::vector<Case> cases{
        {"one link listed, the other left", {"p/one"}, false},
        {"one link listed, then its folder", {"p/one", "p"}, true},
        {"both links listed", {"p/one", "p/two"}, true},
        {"the folder alone", {"p"}, true},
        {"one link listed twice", {"p/one", "p/one"}, false},
        {"one link and a folder beside", {"p/one", "q"}, false},
        {"a file listed with its folder", {"q/own", "q"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("Library/Caches"));
        home.writeFile("Library/Caches/p/one", 300 * 1000);
        link("Library/Caches/p/one", "Library/Caches/p/two");
        home.writeFile("Library/Caches/q/own", 100 * 1000);
        const std::int64_t pair = blocks("Library/Caches/p/one");
        const std::int64_t own = blocks("Library/Caches/q/own");

        std::vector<Location> urls;
        std::int64_t expected = c.freesThePair ? pair : 0;
        for (const std::string &relative : c.paths) {
            const bool folder = relative.size() == 1;
            urls.push_back(at("Library/Caches/" + relative, folder));
            if (relative == "q")
                expected += own;
        }
        EXPECT_EQ(FileRemover::freedByRemoving(urls, files), expected);
        EXPECT_EQ(FileRemover::remove(urls, true, RemovalStrategy::deleteImmediately(), policy(),
                                      false, files)
                      .freedBytes,
                  expected);
        const std::int64_t before = available();
        const RemovalResult real = FileRemover::remove(
            urls, false, RemovalStrategy::deleteImmediately(), policy(), false, files);
        EXPECT_EQ(real.freedBytes, expected);
        EXPECT_TRUE(real.errors.empty());
        expectGained(before, real.freedBytes);
    }
}
