/*
 * Pins the built-in category table, and the lookups over it, to literal values. The table is
 * compared row by row in catalog order, then by how each entry finds and removes its items, and
 * last through the views that select by capability, group or id. The expected values are written
 * out by hand, not read from the catalog, so a change to an entry has to be repeated here. The
 * tests share only constant data and two helpers that reduce a category to comparable text, so
 * they can run in any order.
 */
#include "core/model/CategoryCatalog.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace brimvale;

namespace {

// Reduces categories to their id texts in the order given, so one vector comparison covers both
// membership and order, and a failure prints readable ids.
std::vector<std::string> ids(const std::vector<CleanCategory> &categories)
{
    std::vector<std::string> out;
    for (const CleanCategory &category : categories)
        out.push_back(category.id.rawValue);
    return out;
}

// One expected catalog entry. The default switch and the consequence text have no column, since
// the test derives both from the risk.
struct Row
{
    const char *id;
    CategoryGroup group;
    const char *icon;
    RiskLevel risk;
    // Position within the group, which need not match the position in the table:
    // android.studioOldConfigs has 33 and stands before android.emulator with 32.
    std::int64_t weight;
};

// Short aliases that keep each row on one line. RiskLevel::userData has none because no row
// carries that risk.
constexpr RiskLevel S = RiskLevel::safeAuto;
constexpr RiskLevel R = RiskLevel::reviewRecommended;

// Rows are matched to the catalog by index, so they must stand in table order, not in weight
// order. The weights do not rise down the table either: the Android rows (30 to 33) come before
// the toolchain rows (20 to 25).
const Row expectedRows[] = {
    {"cache", CategoryGroup::system, "archivebox", S, 0},
    {"logs", CategoryGroup::system, "doc.text", S, 1},
    {"trash", CategoryGroup::system, "trash", S, 2},
    {"dsstore", CategoryGroup::system, "folder.badge.minus", S, 3},
    {"xcode.derivedData", CategoryGroup::appleDev, "hammer", S, 10},
    {"xcode.deviceSupport", CategoryGroup::appleDev, "iphone", R, 11},
    {"xcode.archives", CategoryGroup::appleDev, "archivebox.fill", R, 12},
    {"simulator.runtimes", CategoryGroup::appleDev, "square.stack.3d.up", R, 13},
    {"cocoapods.cache", CategoryGroup::appleDev, "shippingbox", S, 14},
    {"android.systemImages", CategoryGroup::androidDev, "square.on.square", R, 30},
    {"android.ndk", CategoryGroup::androidDev, "cpu", R, 31},
    {"android.studioOldConfigs", CategoryGroup::androidDev, "gearshape.2", R, 33},
    {"android.emulator", CategoryGroup::androidDev, "display", R, 32},
    {"gradle.caches", CategoryGroup::toolchains, "cube.box", S, 20},
    {"gradle.wrapperDists", CategoryGroup::toolchains, "square.stack", R, 21},
    {"konan.prebuilt", CategoryGroup::toolchains, "k.square", R, 22},
    {"npm.cacache", CategoryGroup::toolchains, "n.square", S, 23},
    {"npm.npx", CategoryGroup::toolchains, "n.square", S, 24},
    {"claude.jobs", CategoryGroup::toolchains, "clock.arrow.circlepath", S, 25},
    {"projects.buildFolders", CategoryGroup::projects, "folder.badge.gearshape", R, 40},
    {"containers.apps", CategoryGroup::containers, "shippingbox.fill", R, 50},
    {"containers.groups", CategoryGroup::containers, "square.stack.3d.down.right", R, 51},
    {"containers.appSupport", CategoryGroup::containers, "folder.fill", R, 52},
};

// The home-relative root of a category with exactly one path root.
std::string homeRoot(const CleanCategory &category)
{
    const std::vector<RootSpec> roots = category.roots();
    // The size is checked first because roots[0] must not be read from an empty vector, and the
    // path is checked before it is dereferenced. A category of another shape yields a text that
    // matches no expected root, so the caller's comparison fails with a message instead of
    // crashing.
    if (roots.size() != 1 || !roots[0].pathSpec() || roots[0].pathSpec()->base != PathBase::home)
        return "<not one home root>";
    return roots[0].pathSpec()->relative;
}

} // namespace

TEST(CategoryCatalogTest, TableInCatalogOrder)
{
    const std::vector<CleanCategory> &all = CategoryCatalog::all();
    // Must be fatal: the loop runs to all.size() and would read past the end of expectedRows if
    // the catalog were longer.
    ASSERT_EQ(all.size(), std::size(expectedRows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row &row = expectedRows[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(all[i].id.rawValue, row.id);
        EXPECT_EQ(all[i].group, row.group);
        EXPECT_EQ(all[i].iconName, row.icon);
        EXPECT_EQ(all[i].risk, row.risk);
        // Risk alone decides the default here: cache is safeAuto and starts enabled,
        // xcode.archives is reviewRecommended and starts disabled.
        EXPECT_EQ(all[i].defaultEnabled, row.risk == RiskLevel::safeAuto);
        EXPECT_EQ(all[i].sortWeight, row.weight);
        // The same split applies to the consequence text: it exists exactly for the entries that
        // are not safeAuto.
        EXPECT_EQ(all[i].consequenceKey().has_value(), row.risk != RiskLevel::safeAuto);
    }
}

TEST(CategoryCatalogTest, DiscoveryAndRemoval)
{
    using DS = DiscoveryStrategy;
    // A del row is recognised by elimination: it must neither move to the trash nor require a
    // process.
    enum Removal { del, trash, vendor };
    struct Expect
    {
        const char *id;
        // These numbers depend on the order of the variant's alternatives, so reordering them
        // breaks the rows. The std::get calls further down tie 2 to FileNameMatch, 3 to BfsSized
        // and 4 to VersionedTail.
        std::size_t strategy; // index into DiscoveryStrategy::Value
        const char *root;
        Removal removal;
    };
    // Three categories are absent here: trash, simulator.runtimes and projects.buildFolders. Their
    // roots are not given as a home-relative path, so they are checked one by one after the loop.
    const Expect expected[] = {
        {"cache", 0, "Library/Caches", del},
        {"logs", 0, "Library/Logs", del},
        {"dsstore", 2, "", del},
        {"xcode.derivedData", 1, "Library/Developer/Xcode/DerivedData", del},
        {"xcode.deviceSupport", 0, "Library/Developer/Xcode/iOS DeviceSupport", trash},
        {"xcode.archives", 0, "Library/Developer/Xcode/Archives", trash},
        {"cocoapods.cache", 1, "Library/Caches/CocoaPods", del},
        {"android.systemImages", 0, "Library/Android/sdk/system-images", trash},
        {"android.ndk", 0, "Library/Android/sdk/ndk", trash},
        {"android.studioOldConfigs", 4, "Library/Application Support/Google", trash},
        {"android.emulator", 1, "Library/Android/sdk/emulator", trash},
        {"gradle.caches", 1, ".gradle/caches", del},
        {"gradle.wrapperDists", 4, ".gradle/wrapper/dists", trash},
        {"konan.prebuilt", 4, ".konan", trash},
        {"npm.cacache", 1, ".npm/_cacache", del},
        {"npm.npx", 1, ".npm/_npx", del},
        {"claude.jobs", 0, ".claude/jobs", del},
        {"containers.apps", 3, "Library/Containers", trash},
        {"containers.groups", 3, "Library/Group Containers", trash},
        {"containers.appSupport", 3, "Library/Application Support", trash},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.id);
        const CleanCategory *category = CategoryCatalog::find(e.id);
        // Fatal because every check after it dereferences the pointer.
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->discovery.value.index(), e.strategy);
        EXPECT_EQ(homeRoot(*category), e.root);
        EXPECT_EQ(category->removal.isMoveToTrash(), e.removal == trash);
        EXPECT_EQ(category->removal.requiresProcess(), e.removal == vendor);
        // Only DirectoryContents has its depth checked here; for any other strategy get_if returns
        // null and the check is skipped.
        if (const auto *contents = std::get_if<DS::DirectoryContents>(&category->discovery.value)) {
            EXPECT_EQ(contents->depth, 1);
        }
    }

    const auto &trashCategory = *CategoryCatalog::find(CategoryID::trash());
    // std::get throws std::bad_variant_access when the category uses another strategy, so the
    // alternative itself is checked along with its fields.
    const auto &trashContents = std::get<DS::DirectoryContents>(trashCategory.discovery.value);
    EXPECT_EQ(trashContents.roots, std::vector<RootSpec>{RootSpec::trashDirectory()});
    EXPECT_EQ(trashContents.depth, 1);

    const auto &dsstore =
        std::get<DS::FileNameMatch>(CategoryCatalog::find("dsstore")->discovery.value);
    EXPECT_EQ(dsstore.name, ".DS_Store");
    EXPECT_EQ(dsstore.maxDepth, 12);

    // The three VersionedTail categories differ in how a version is recognised in a name and in
    // what is kept. Android Studio settings and Konan keep the latest one, while Gradle
    // distributions keep those in use.
    const auto &studio = std::get<DS::VersionedTail>(
        CategoryCatalog::find("android.studioOldConfigs")->discovery.value);
    EXPECT_EQ(studio.pattern, VersionPattern::gluedToPrefix("AndroidStudio"));
    EXPECT_EQ(studio.keep, KeepPolicy::keepLatest(1));
    const auto &dists =
        std::get<DS::VersionedTail>(CategoryCatalog::find("gradle.wrapperDists")->discovery.value);
    EXPECT_EQ(dists.pattern, VersionPattern::prefixed("gradle-"));
    EXPECT_EQ(dists.keep, KeepPolicy::keepInUse());
    const auto &konan =
        std::get<DS::VersionedTail>(CategoryCatalog::find("konan.prebuilt")->discovery.value);
    EXPECT_EQ(konan.pattern, VersionPattern::trailingVersion());
    EXPECT_EQ(konan.keep, KeepPolicy::keepLatest(1));

    for (const char *id : {"containers.apps", "containers.groups", "containers.appSupport"}) {
        const auto &sized = std::get<DS::BfsSized>(CategoryCatalog::find(id)->discovery.value);
        // Application Support is searched one level less deep than the two container folders, 2
        // against 3.
        EXPECT_EQ(sized.maxDepth, std::string(id) == "containers.appSupport" ? 2 : 3) << id;
        EXPECT_DOUBLE_EQ(sized.minFraction, 0.005) << id;
    }

    const auto &builds =
        std::get<DS::BuildFolders>(CategoryCatalog::find("projects.buildFolders")->discovery.value);
    EXPECT_EQ(builds.maxDepth, 6);
    // Comparing sets makes the order of the names irrelevant, while a missing or an additional
    // name still fails.
    EXPECT_EQ(builds.names,
              (std::set<std::string>{"node_modules", ".next", ".dart_tool", "build", "Pods", "dist",
                                     "target", ".build", ".gradle", "DerivedData"}));
    EXPECT_TRUE(CategoryCatalog::find("projects.buildFolders")->removal.isMoveToTrash());

    const CleanCategory &runtimes = *CategoryCatalog::find(CategoryID::simulatorRuntimes());
    EXPECT_TRUE(std::holds_alternative<DS::SimulatorRuntimes>(runtimes.discovery.value));
    const VendorCommand *command = runtimes.removal.command();
    // command() returns a pointer, so it is checked before being dereferenced in the comparison.
    ASSERT_NE(command, nullptr);
    // The placeholder named in the third argument must equal the last command argument exactly,
    // because resolvedArguments replaces whole arguments only.
    EXPECT_EQ(*command,
              VendorCommand(ToolID::xcrun, {"simctl", "runtime", "delete", "$ID"}, "$ID", 300));
    EXPECT_EQ(std::get<RemovalStrategy::VendorCommand>(runtimes.removal.value).fallback,
              VendorFallback::unavailable);
}

TEST(CategoryCatalogTest, OnlySimulatorRuntimesNeedToolsOrOutsideRoots)
{
    for (const CleanCategory &category : CategoryCatalog::all()) {
        const bool runtimes = category.id == CategoryID::simulatorRuntimes();
        // Comparing with the flag checks both directions: the runtimes must need a process and
        // every other category must not. A new entry with a vendor command therefore fails here.
        EXPECT_EQ(category.requiresProcess(), runtimes) << category.id.rawValue;
        EXPECT_EQ(category.isReachableInsideHome(), !runtimes) << category.id.rawValue;
    }
}

TEST(CategoryCatalogTest, AvailableUnderCapabilities)
{
    std::vector<std::string> withoutRuntimes = ids(CategoryCatalog::all());
    // Erasing keeps the remaining order, so the comparison below also proves that filtering leaves
    // the catalog order intact.
    std::erase(withoutRuntimes, "simulator.runtimes");

    struct Case
    {
        ScanCapabilities capabilities;
        bool offersRuntimes;
    };
    // The two mixed cases show that either missing capability is enough to drop the runtimes,
    // which need both a subprocess and a root outside home.
    const Case cases[] = {
        {ScanCapabilities::directDistribution(), true},
        {ScanCapabilities::appStore(), false},
        {ScanCapabilities{true, false}, false},
        {ScanCapabilities{false, true}, false},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> offered = ids(CategoryCatalog::available(c.capabilities));
        EXPECT_EQ(offered, c.offersRuntimes ? ids(CategoryCatalog::all()) : withoutRuntimes)
            << c.capabilities.allowsSubprocess << c.capabilities.allowsAbsoluteRoots;
    }
    // 23 entries less the simulator runtimes leave 22.
    EXPECT_EQ(CategoryCatalog::available(ScanCapabilities::appStore()).size(), 22u);
    EXPECT_EQ(ScanCapabilities::directDistribution(), (ScanCapabilities{true, true}));
    EXPECT_EQ(ScanCapabilities::appStore(), (ScanCapabilities{false, false}));
}

TEST(CategoryCatalogTest, GroupsSortByWeight)
{
    using V = std::vector<std::string>;
    // group() sorts by weight: 30, 31, 32, 33 puts the emulator ahead of the old Studio settings.
    EXPECT_EQ(
        ids(CategoryCatalog::group(CategoryGroup::androidDev)),
        (V{"android.systemImages", "android.ndk", "android.emulator", "android.studioOldConfigs"}));
    // androidDev() keeps table order instead, so the same four entries come out as 30, 31, 33, 32.
    EXPECT_EQ(
        ids(CategoryCatalog::androidDev()),
        (V{"android.systemImages", "android.ndk", "android.studioOldConfigs", "android.emulator"}));
    EXPECT_EQ(ids(CategoryCatalog::group(CategoryGroup::projects)), (V{"projects.buildFolders"}));
    EXPECT_EQ(ids(CategoryCatalog::group(CategoryGroup::containers)),
              (V{"containers.apps", "containers.groups", "containers.appSupport"}));
    EXPECT_EQ(ids(CategoryCatalog::group(CategoryGroup::system)),
              (V{"cache", "logs", "trash", "dsstore"}));

    std::size_t total = 0;
    // The group sizes must add up to the whole table, so an entry that no group returns changes
    // the sum.
    for (CategoryGroup group : allCases<CategoryGroup>)
        total += CategoryCatalog::group(group).size();
    EXPECT_EQ(total, CategoryCatalog::all().size());
}

TEST(CategoryCatalogTest, LookupById)
{
    const CleanCategory *trash = CategoryCatalog::find(CategoryID::trash());
    ASSERT_NE(trash, nullptr);
    // Compares addresses: find returns a pointer into the shared table, not to a copy.
    EXPECT_EQ(trash, &CategoryCatalog::all()[2]);
    EXPECT_EQ(CategoryCatalog::find("no.such.category"), nullptr);
    // Ids are matched with regard to case.
    EXPECT_EQ(CategoryCatalog::find("Trash"), nullptr);
}

TEST(CategoryCatalogTest, ConcurrentFirstUseSeesOneTable)
{
    // All eight slots exist before the first thread starts. Each thread writes only its own slot
    // and the vector never reallocates, so no lock is needed.
    std::vector<const std::vector<CleanCategory> *> seen(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it; seen can be captured by
    // reference because the threads are joined before it goes out of scope.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &CategoryCatalog::all(); });
    // Joining first makes every slot's write visible to the checks below.
    for (std::thread &t : threads)
        t.join();
    for (const auto *table : seen) {
        EXPECT_EQ(table, seen[0]);
        EXPECT_EQ(table->size(), 23u);
    }
}
