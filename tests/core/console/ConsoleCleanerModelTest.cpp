/*
 * Pins down the fixed table of clean targets and the rules by which Blacklist refuses a path. The
 * first test walks the rows and compares each lookup with literals, in both directions between
 * target and raw id. The blacklist tests first fix the full check, isBlocked, with hand-picked
 * paths, and then use it as the reference for isBlockedBelow, the short form that is asked only
 * about children of a folder already found unblocked.
 */
#include "core/console/Blacklist.h"
#include "core/console/CleanTarget.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace brimvale;

TEST(CleanTargetTest, FixedTable)
{
    EXPECT_EQ((allCases<CleanTarget>),
              (std::array<CleanTarget, 4>{CleanTarget::cache, CleanTarget::logs, CleanTarget::trash,
                                          CleanTarget::dsstore}));
    // The id column serves several lookups: "logs" is the raw value that gives back the target,
    // the CategoryID of the target and the id of its category, so a change to one id must be made
    // in all of these together.
    const struct
    {
        CleanTarget target;
        const char *id;
        const char *displayName;
        const char *subtitle;
        const char *iconName;
    } rows[] = {
        {CleanTarget::cache, "cache", "Cache", "~/Library/Caches", "archivebox"},
        {CleanTarget::logs, "logs", "Logs", "~/Library/Logs", "doc.text"},
        {CleanTarget::trash, "trash", "Trash", "~/.Trash", "trash"},
        {CleanTarget::dsstore, "dsstore", ".DS_Store", "~ (recursive search)",
         "folder.badge.minus"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(id(r.target), r.id);
        EXPECT_EQ(fromRawValue<CleanTarget>(r.id), r.target);
        EXPECT_EQ(displayName(r.target), r.displayName);
        EXPECT_EQ(subtitle(r.target), r.subtitle);
        EXPECT_EQ(iconName(r.target), r.iconName);
        EXPECT_EQ(categoryID(r.target), CategoryID(r.id));
        EXPECT_EQ(category(r.target).id, CategoryID(r.id));
    }
    // Raw values are case-sensitive, so the display name "Cache" does not give back the target
    // whose id is "cache".
    EXPECT_EQ(fromRawValue<CleanTarget>("Cache"), std::nullopt);
    EXPECT_LT(CleanTarget::cache, CleanTarget::dsstore);
}

TEST(BlacklistTest, IsBlocked)
{
    const Location home = Location::fromPath("/Users/bob", true);
    // Forbidden folders match by component, so Library/DeveloperTools passes although
    // Library/Developer is a string prefix of it. Forbidden words match inside a name as well, in
    // the case written: com.apple.Xcode is blocked, xcode-tools is not.
    const struct
    {
        const char *path;
        bool blocked;
    } cases[] = {
        {"/Users/bob", false},
        {"/Users/bob/Library/Caches/com.example", false},
        // Outside the home folder, compared by whole components.
        {"/Users/bobby/Library/Caches/x", true},
        {"/Users/bo", true},
        {"/Users", true},
        {"/tmp/x", true},
        {"/Users/bob/Library/Developer", true},
        {"/Users/bob/Library/Developer/Xcode/DerivedData", true},
        {"/Users/bob/Library/Developer/CoreSimulator", true},
        {"/Users/bob/Library/DeveloperTools", false},
        {"/Users/bob/Library/Application Support/x", true},
        {"/Users/bob/Library/Mobile Documents", true},
        {"/Users/bob/Library/Containers/com.x/Data", true},
        {"/Users/bob/.docker", true},
        {"/Users/bob/.dockerignore", false},
        // The relative paths are case-sensitive as written.
        {"/Users/bob/library/developer", false},
        {"/Users/bob/Library/Caches/com.apple.Xcode", true},
        {"/Users/bob/Library/Caches/xcode-tools", false},
        {"/Users/bob/Library/Caches/tools/Docker", true},
        {"/Users/bob/Library/Caches/iCloudHelper", true},
        {"/Users/bob/Library/Caches/com.apple.Safari", true},
        {"/Users/bob/Library/Caches/com.apple.SafariTechnologyPreview", true},
        {"/Users/bob/Library/Caches/com.apple.safari", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Blacklist::isBlocked(Location::fromPath(c.path), home), c.blocked) << c.path;

    // The substrings apply to the whole path, the home folder's included.
    EXPECT_TRUE(Blacklist::isBlocked(Location::fromPath("/Users/Xcoder/a"),
                                     Location::fromPath("/Users/Xcoder", true)));
    // No home to keep within.
    EXPECT_TRUE(Blacklist::isBlocked(Location::fromPath("/home/u/a"), Location()));
}

// Every tree four levels deep below the home folder made of names that hold or split the
// forbidden words, then random deeper walks: below a folder that is not blocked, the test
// told from the last component answers as the full one.
TEST(BlacklistTest, BelowAnUnblockedFolderTheLastNameDecides)
{
    const Location home = Location::fromPath("/Users/u", true);
    // Pairs such as Xco and de, or Dock and er, spell a forbidden word only when joined. In Xco/de
    // the slash keeps them apart, so that folder stays unblocked and the walk goes on below it.
    const std::vector<std::string> names{"Library",
                                         "Developer",
                                         "DeveloperTools",
                                         "Caches",
                                         "com.apple.Safari",
                                         "com.apple",
                                         "Safari",
                                         "Xco",
                                         "de",
                                         "Xcode",
                                         ".docker",
                                         "iCloud",
                                         "Dock",
                                         "er",
                                         "a"};
    // A std::function, since the lambda has to call itself. A blocked folder ends its branch,
    // because the short form is compared only below unblocked ones. A failed ASSERT leaves just
    // the current call, so the callers carry on with their next names.
    const std::function<void(const Location &, int)> below = [&](const Location &folder,
                                                                 int levels) {
        if (levels == 0 || Blacklist::isBlocked(folder, home))
            return;
        for (const std::string &name : names) {
            const Location child = folder.appending(name, true);
            ASSERT_EQ(Blacklist::isBlockedBelow(child, home), Blacklist::isBlocked(child, home))
                << child.path();
            below(child, levels - 1);
        }
    };
    below(home, 4);

    // The fixed seed repeats the same walks in every run, so a failure can be reproduced. Each
    // child is compared before it becomes the folder; a blocked child is therefore still checked
    // once and then ends the walk.
    std::mt19937 random(7);
    for (int walk = 0; walk < 3000; ++walk) {
        Location folder = home;
        for (int depth = 0; depth < 10 && !Blacklist::isBlocked(folder, home); ++depth) {
            const Location child = folder.appending(names[random() % names.size()], true);
            ASSERT_EQ(Blacklist::isBlockedBelow(child, home), Blacklist::isBlocked(child, home))
                << child.path();
            folder = child;
        }
    }
}
