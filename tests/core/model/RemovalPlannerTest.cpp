/*
 * Feeds hand-built findings to RemovalPlanner::plan and compares the resulting paths, vendor
 * items, byte estimate and unmet linked files with tables of expected values. Small helpers turn
 * path strings into findings and expanded children; a test then passes them on with a set of
 * excluded keys and a map of expansions. Where selectedBytes is checked too, it gets the same
 * input and must give the plan's estimate. The last test carries a plan's unmet links into a
 * LinkTally, the way a sum across several plans would.
 */
#include "core/model/RemovalPlanner.h"

#include "core/model/CategoryCatalog.h"
#include "core/model/CategoryResult.h"
#include "core/model/LinkTally.h"

#include <gtest/gtest.h>

using namespace brimvale;
using RemovalPlanner::ExcludedKeys;
using RemovalPlanner::Expansions;

namespace {

// The result of find is dereferenced unchecked, so the identifier has to be in the catalogue.
const CleanCategory &caches()
{
    return *CategoryCatalog::find(CategoryID::cache());
}

// Without a vendor string a finding is excluded by its path, as PlanShapes does with "/h/C/a".
// With one, the vendor string is the key, and several findings may share it.
Finding folder(const std::string &path, std::int64_t bytes,
               std::optional<std::string> vendor = std::nullopt)
{
    return Finding("cache", Location::fromPath(path, true),
                   Location::fromPath(path).lastPathComponent(), bytes, RiskLevel::safeAuto,
                   std::nullopt, std::move(vendor));
}

// A child carries no vendor key here, so the tests exclude it by its path.
ExpandedChild child(const std::string &path, std::int64_t bytes)
{
    const Location url = Location::fromPath(path);
    return ExpandedChild{url, url.lastPathComponent(), bytes, false};
}

// Keeps the order of plan.urls, so comparing against the result also checks the order of the plan.
std::vector<std::string> paths(const RemovalPlan &plan)
{
    std::vector<std::string> out;
    for (const Location &url : plan.urls)
        out.push_back(url.path());
    return out;
}

using Paths = std::vector<std::string>;

} // namespace

TEST(RemovalPlannerTest, PlanShapes)
{
    // The children add up to 60 + 30 + 5 = 95, not to the finding's 100, so the estimate reveals
    // which of the two was summed.
    const std::vector<Finding> findings{folder("/h/C/a", 100), folder("/h/C/b", 50)};
    const std::vector<ExpandedChild> children{child("/h/C/a/x", 60), child("/h/C/a/y", 30),
                                              child("/h/C/a/z", 5)};

    struct Case
    {
        const char *name;
        ExcludedKeys excluded;
        Expansions expansions;
        Paths paths;
        std::int64_t estimate;
    };
    // An expansion matters only once one of its children is excluded. With y excluded, a is
    // replaced by x and z, giving 60 + 5 + 50 = 115. With every child excluded, a must not come
    // back as a whole folder, which leaves b's 50. Excluding the finding itself wins over whatever
    // its children say.
    const Case cases[] = {
        {"no entry", {}, {}, {"/h/C/a", "/h/C/b"}, 150},
        {"entry, nothing excluded: the finding's own bytes",
         {},
         {{"/h/C/a", children}},
         {"/h/C/a", "/h/C/b"},
         150},
        {"empty entry", {}, {{"/h/C/a", {}}}, {"/h/C/a", "/h/C/b"}, 150},
        {"one child excluded",
         {"/h/C/a/y"},
         {{"/h/C/a", children}},
         {"/h/C/a/x", "/h/C/a/z", "/h/C/b"},
         115},
        {"every child excluded",
         {"/h/C/a/x", "/h/C/a/y", "/h/C/a/z"},
         {{"/h/C/a", children}},
         {"/h/C/b"},
         50},
        {"finding excluded", {"/h/C/a"}, {{"/h/C/a", children}}, {"/h/C/b"}, 50},
        {"finding excluded with a child excluded",
         {"/h/C/a", "/h/C/a/x"},
         {{"/h/C/a", children}},
         {"/h/C/b"},
         50},
        {"everything excluded", {"/h/C/a", "/h/C/b"}, {}, {}, 0},
    };
    for (const Case &c : cases) {
        const RemovalPlan plan = RemovalPlanner::plan(caches(), findings, c.excluded, c.expansions);
        EXPECT_EQ(paths(plan), c.paths) << c.name;
        EXPECT_EQ(plan.estimatedBytes, c.estimate) << c.name;
        // The figure computed without building a plan has to match the plan's, or the size shown
        // for a selection would differ from what is planned.
        EXPECT_EQ(RemovalPlanner::selectedBytes(caches(), findings, c.excluded, c.expansions),
                  c.estimate)
            << c.name;
        EXPECT_EQ(plan.categoryID, CategoryID::cache()) << c.name;
        EXPECT_TRUE(plan.vendorItems.empty()) << c.name;
    }
}

TEST(RemovalPlannerTest, NoFindingsGiveAnEmptyPlanOfTheCategory)
{
    // Looked up by its text and compared with the constant below, so the test also ties the two
    // spellings together. An empty plan still has to carry the category's identifier and strategy.
    const CleanCategory &trash = *CategoryCatalog::find("xcode.archives");
    const RemovalPlan plan = RemovalPlanner::plan(trash, {}, {}, {});
    EXPECT_TRUE(plan.isEmpty());
    EXPECT_EQ(plan.estimatedBytes, 0);
    EXPECT_EQ(plan.categoryID, CategoryID::xcodeArchives());
    EXPECT_TRUE(plan.strategy.isMoveToTrash());
}

TEST(RemovalPlannerTest, VendorCommandPlansItemsNotPaths)
{
    const CleanCategory &runtimes = *CategoryCatalog::find(CategoryID::simulatorRuntimes());
    // The finding without a vendor string has no item to name and is left out, and R-4 is excluded
    // by its key. That leaves 300 + 100 = 400 bytes.
    const std::vector<Finding> findings{
        folder("/rt/1", 300, "R-1"),
        folder("/rt/2", 200),
        folder("/rt/3", 100, "R-3"),
        folder("/rt/4", 7, "R-4"),
    };
    // The only child listed for R-1 is excluded below. A path category would drop the finding for
    // that, but here R-1 stays with its full 300 bytes, because expansions don't apply to vendor
    // items.
    const Expansions expansions{{"R-1", {child("/rt/1/x", 1)}}};
    const RemovalPlan plan =
        RemovalPlanner::plan(runtimes, findings, {"R-4", "/rt/1/x"}, expansions);
    EXPECT_TRUE(plan.urls.empty());
    ASSERT_EQ(plan.vendorItems.size(), 2u);
    // The last member is the finding's display name, here the last component of "/rt/1".
    EXPECT_EQ(plan.vendorItems[0], (VendorItem{"R-1", 300, "1"}));
    EXPECT_EQ(plan.vendorItems[1], (VendorItem{"R-3", 100, "3"}));
    EXPECT_EQ(plan.vendorIDs(), (std::vector<std::string>{"R-1", "R-3"}));
    EXPECT_EQ(plan.estimatedBytes, 400);
    EXPECT_FALSE(plan.isEmpty());
}

TEST(RemovalPlannerTest, SharedKeysAreExcludedTogether)
{
    const CleanCategory &builds = *CategoryCatalog::find(CategoryID::buildFolders());
    // The first two findings share the key "/p/app", so one excluded key removes both 500 and 200
    // bytes and only the 10 of the other project remain.
    const std::vector<Finding> findings{
        folder("/p/app/node_modules", 500, "/p/app"),
        folder("/p/app/build", 200, "/p/app"),
        folder("/p/lib/dist", 10, "/p/lib"),
    };
    const RemovalPlan plan = RemovalPlanner::plan(builds, findings, {"/p/app"}, {});
    EXPECT_EQ(paths(plan), (Paths{"/p/lib/dist"}));
    EXPECT_EQ(plan.estimatedBytes, 10);
}

// Build folders of one project share the project's key, so the expansion listed for one
// of them must not be applied to its siblings.
TEST(RemovalPlannerTest, ExpansionAppliesOnlyToTheFolderItWasListedFor)
{
    const CleanCategory &builds = *CategoryCatalog::find(CategoryID::buildFolders());
    const std::vector<Finding> findings{
        folder("/p/app/node_modules", 500, "/p/app"),
        folder("/p/app/build", 200, "/p/app"),
    };
    // The map key is the shared project key, but the children all lie below node_modules.
    // Excluding lodash leaves 300 + 50 there, and build keeps its own 200, which makes 550.
    const Expansions expansions{
        {"/p/app",
         {child("/p/app/node_modules/react", 300), child("/p/app/node_modules/lodash", 150),
          child("/p/app/node_modules/tiny", 50)}}};
    const RemovalPlan plan =
        RemovalPlanner::plan(builds, findings, {"/p/app/node_modules/lodash"}, expansions);
    EXPECT_EQ(paths(plan),
              (Paths{"/p/app/node_modules/react", "/p/app/node_modules/tiny", "/p/app/build"}));
    EXPECT_EQ(plan.estimatedBytes, 550);
}

TEST(RemovalPlannerTest, ExpansionsKeptByTheFindingsPathApplyToThatFolderAlone)
{
    const CleanCategory &builds = *CategoryCatalog::find(CategoryID::buildFolders());
    const std::vector<Finding> findings{
        folder("/p/app/node_modules", 500, "/p/app"),
        folder("/p/app/build", 200, "/p/app"),
    };
    // Here the map keys are the folders' own paths. Nothing is excluded below node_modules, so it
    // goes whole with its own 500 bytes, although its list holds only 300. The build folder is
    // split and keeps 120, for 620 in total.
    const Expansions expansions{
        {"/p/app/node_modules", {child("/p/app/node_modules/react", 300)}},
        {"/p/app/build", {child("/p/app/build/out", 120), child("/p/app/build/tmp", 80)}}};
    const RemovalPlan plan =
        RemovalPlanner::plan(builds, findings, {"/p/app/build/tmp"}, expansions);
    EXPECT_EQ(paths(plan), (Paths{"/p/app/node_modules", "/p/app/build/out"}));
    EXPECT_EQ(plan.estimatedBytes, 620);
}

TEST(RemovalPlannerTest, EqualityIgnoresStrategy)
{
    // Each pair compared below differs in one member: a and b in strategy, b and c in bytes, b and
    // d in category, a and e in path. Only the first difference may leave the plans equal.
    const RemovalPlan a{"x", RemovalStrategy::moveToTrash(), {Location::fromPath("/a")}, {}, 5};
    const RemovalPlan b{
        "x", RemovalStrategy::deleteImmediately(), {Location::fromPath("/a")}, {}, 5};
    const RemovalPlan c{
        "x", RemovalStrategy::deleteImmediately(), {Location::fromPath("/a")}, {}, 6};
    const RemovalPlan d{
        "y", RemovalStrategy::deleteImmediately(), {Location::fromPath("/a")}, {}, 5};
    const RemovalPlan e{"x", RemovalStrategy::moveToTrash(), {Location::fromPath("/b")}, {}, 5};
    EXPECT_EQ(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(b, d);
    EXPECT_NE(a, e);
}

namespace {

// A file of `links` links, `inside` of them in the item.
LinkedFile shared(std::uint64_t inode, std::int64_t bytes, std::uint32_t links,
                  std::uint32_t inside)
{
    // The first part of the identity is the same for all of these files, so the inode alone tells
    // them apart.
    return LinkedFile{FileIdentity{1, inode}, bytes, links, inside};
}

} // namespace

// A file of several links counts in an estimate once every one of its links is planned; what
// is left unmet goes with the plan, for a sum across categories.
TEST(RemovalPlannerLinks, AFileOfSeveralLinksCountsOnceAllOfItsLinksArePlanned)
{
    struct Case
    {
        const char *name;
        ExcludedKeys excluded;
        std::int64_t estimate;
        std::vector<LinkedFile> unmet;
    };
    // a and b each hold one link of a 1,000-byte file (and 10 and 20 bytes of their own); c
    // holds one link of a file of three links, of which b holds another; d's children split
    // a file of two links, d/x holding one link and d/y the other.
    const auto findings = [] {
        // Filled inside a lambda that is called at once, so the list can be const afterwards. The
        // indexes below rely on the order a, b, c, d.
        std::vector<Finding> out{
            folder("/h/Library/Caches/a", 10), folder("/h/Library/Caches/b", 20),
            folder("/h/Library/Caches/c", 0), folder("/h/Library/Caches/d", 300)};
        out[0].linkedFiles = {shared(1, 1000, 2, 1)};
        out[1].linkedFiles = {shared(1, 1000, 2, 1), shared(2, 500, 3, 1)};
        out[2].linkedFiles = {shared(2, 500, 3, 1)};
        return out;
    }();
    // d's own 300 bytes come without linked files, since both links of file 3 lie inside it. Only
    // when d is split into children do the 200 bytes of that file depend on which children are
    // planned.
    Expansions expansions;
    expansions["/h/Library/Caches/d"] = {child("/h/Library/Caches/d/x", 100),
                                         child("/h/Library/Caches/d/y", 0),
                                         child("/h/Library/Caches/d/z", 5)};
    expansions["/h/Library/Caches/d"][0].linkedFiles = {shared(3, 200, 2, 1)};
    expansions["/h/Library/Caches/d"][1].linkedFiles = {shared(3, 200, 2, 1)};
    // Without b, file 1 has one of its two links planned, so its 1,000 bytes are left out and it
    // stays unmet. Without z, both x and y go and file 3 counts: 100 + 200. Without y, only one of
    // its links is planned, so d gives 100 + 5 and file 3 joins the unmet list.
    const std::vector<Case> cases{
        {"everything", {}, 10 + 20 + 1000 + 300, {shared(2, 500, 3, 2)}},
        {"one of the twins",
         {"/h/Library/Caches/b"},
         10 + 0 + 300,
         {shared(1, 1000, 2, 1), shared(2, 500, 3, 1)}},
        {"both children of the split file",
         {"/h/Library/Caches/d/z"},
         10 + 20 + 1000 + 100 + 200,
         {shared(2, 500, 3, 2)}},
        {"one child of the split file",
         {"/h/Library/Caches/d/y"},
         10 + 20 + 1000 + 100 + 5,
         {shared(2, 500, 3, 2), shared(3, 200, 2, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RemovalPlan plan = RemovalPlanner::plan(caches(), findings, c.excluded, expansions);
        EXPECT_EQ(plan.estimatedBytes, c.estimate);
        // Links of the same file are merged into one entry: b and c each bring one link of file 2,
        // which shows up once with two links inside.
        EXPECT_EQ(plan.linkedFiles, c.unmet);
        EXPECT_EQ(RemovalPlanner::selectedBytes(caches(), findings, c.excluded, expansions),
                  c.estimate);
    }
    // The category's total has to follow the same rule as a plan with nothing excluded, so it also
    // counts file 1 once and leaves out file 2.
    CategoryResult result(CategoryID::cache(), findings);
    EXPECT_EQ(result.totalBytes(), 10 + 20 + 1000 + 300);
    // The third link of file 2 lies outside the category: a plan of another category that
    // holds it completes the file.
    const RemovalPlan all = RemovalPlanner::plan(caches(), findings, {}, {});
    LinkTally across;
    // The first call returns the estimate alone, as file 2 has only two of its three links. The
    // second adds no bytes of its own, but its link is the third and releases the 500.
    EXPECT_EQ(across.add(all.estimatedBytes, all.linkedFiles), 1330);
    EXPECT_EQ(across.add(0, {shared(2, 500, 3, 1)}), 500);
    EXPECT_TRUE(across.holdsNothing());
}
