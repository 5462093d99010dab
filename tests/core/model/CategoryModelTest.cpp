/*
 * Checks the rules a category derives from its parts, using small made-up categories instead of
 * the catalog. Risk supplies the default switch and the consequence key, while the discovery and
 * removal strategies together decide whether a process is needed and whether all roots lie inside
 * home. The vendor command's placeholder replacement and the raw values of the enums and ids are
 * covered as well. Most categories come from one factory whose defaults stay neutral, so a test
 * sets only what it examines.
 */
#include "core/model/CleanCategory.h"

#include <gtest/gtest.h>

using namespace brimvale;

namespace {

// The default strategies need no process and stay inside home, so a result that differs comes from
// the argument a test passes. The fixed id "test" is what appears in the expected localization
// keys.
CleanCategory
makeCategory(RiskLevel risk, std::optional<bool> enabled,
             DiscoveryStrategy discovery = DiscoveryStrategy::WholeDirectory{{RootSpec::home("x")}},
             RemovalStrategy removal = RemovalStrategy::moveToTrash())
{
    return CleanCategory("test", CategoryGroup::system, "star", risk, enabled, std::move(discovery),
                         std::move(removal), 0);
}

const VendorCommand deleteRuntime(ToolID::xcrun, {"simctl", "runtime", "delete", "$ID"}, "$ID",
                                  300);

} // namespace

TEST(CategoryModelTest, DefaultEnabledFollowsRiskUnlessGiven)
{
    struct Case
    {
        RiskLevel risk;
        std::optional<bool> given;
        bool expected;
    };
    // Without a given value only safeAuto is enabled. A given value wins in both directions: it
    // can switch a safeAuto category off and a userData one on.
    const Case cases[] = {
        {RiskLevel::safeAuto, std::nullopt, true},
        {RiskLevel::reviewRecommended, std::nullopt, false},
        {RiskLevel::userData, std::nullopt, false},
        {RiskLevel::safeAuto, false, false},
        {RiskLevel::reviewRecommended, true, true},
        {RiskLevel::userData, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(makeCategory(c.risk, c.given).defaultEnabled, c.expected) << rawValue(c.risk);
}

TEST(CategoryModelTest, LocalizationKeys)
{
    const CleanCategory safe = makeCategory(RiskLevel::safeAuto, std::nullopt);
    EXPECT_EQ(safe.nameKey(), "category.test.name");
    EXPECT_EQ(safe.tooltipKey(), "category.test.tooltip");
    EXPECT_FALSE(safe.consequenceKey());
    // Comparing an optional with a text fails when the optional is empty, so this checks presence
    // and content together.
    EXPECT_EQ(makeCategory(RiskLevel::reviewRecommended, std::nullopt).consequenceKey(),
              "category.test.consequence");
    EXPECT_EQ(makeCategory(RiskLevel::userData, std::nullopt).consequenceKey(),
              "category.test.consequence");

    EXPECT_EQ(localizationKey(CategoryGroup::system), "group.system");
    EXPECT_EQ(localizationKey(CategoryGroup::appleDev), "group.appleDev");
    EXPECT_EQ(localizationKey(CategoryGroup::projects), "group.projects");
}

TEST(CategoryModelTest, ResolvedArgumentsReplaceWholeArgumentsOnly)
{
    using Args = std::vector<std::string>;
    EXPECT_EQ(deleteRuntime.resolvedArguments("ABC-1"),
              (Args{"simctl", "runtime", "delete", "ABC-1"}));
    // Without an item id the placeholder stays in the arguments as it is.
    EXPECT_EQ(deleteRuntime.resolvedArguments(std::nullopt),
              (Args{"simctl", "runtime", "delete", "$ID"}));

    // No placeholder is declared here, so "$ID" is an ordinary argument and survives even though
    // an id is given.
    const VendorCommand noPlaceholder(ToolID::xcrun, {"a", "$ID"}, std::nullopt, 1);
    EXPECT_EQ(noPlaceholder.resolvedArguments("x"), (Args{"a", "$ID"}));

    // Both exact "$ID" arguments become "x". "--id=$ID" only contains the placeholder and "$id"
    // differs in case, so neither changes.
    const VendorCommand embedded(ToolID::xcrun, {"--id=$ID", "$ID", "$id", "$ID"}, "$ID", 1);
    EXPECT_EQ(embedded.resolvedArguments("x"), (Args{"--id=$ID", "x", "$id", "x"}));
}

TEST(CategoryModelTest, RequiresProcessAndReachability)
{
    // Removal goes to the trash here, so the need for a process comes from discovery alone.
    const CleanCategory runtimes =
        makeCategory(RiskLevel::reviewRecommended, std::nullopt,
                     DiscoveryStrategy::SimulatorRuntimes{}, RemovalStrategy::moveToTrash());
    EXPECT_TRUE(runtimes.requiresProcess());
    EXPECT_FALSE(runtimes.isReachableInsideHome());
    // The strategy was built without roots, so this root is supplied by the SimulatorRuntimes
    // strategy itself. The count is fatal because the next check reads roots()[0].
    ASSERT_EQ(runtimes.roots().size(), 1u);
    EXPECT_EQ(*runtimes.roots()[0].pathSpec(),
              PathSpec::absolute("/Library/Developer/CoreSimulator"));

    // The opposite case: discovery is a plain home folder and only the removal needs a process.
    // How a category removes items has no effect on its reachability.
    const CleanCategory vendor =
        makeCategory(RiskLevel::reviewRecommended, std::nullopt,
                     DiscoveryStrategy::WholeDirectory{{RootSpec::home("x")}},
                     RemovalStrategy::vendorCommand(deleteRuntime, VendorFallback::unavailable));
    EXPECT_TRUE(vendor.requiresProcess());
    EXPECT_TRUE(vendor.isReachableInsideHome());

    const CleanCategory builds = makeCategory(RiskLevel::reviewRecommended, std::nullopt,
                                              DiscoveryStrategy::BuildFolders{{"build"}, 6});
    EXPECT_FALSE(builds.requiresProcess());
    EXPECT_TRUE(builds.isReachableInsideHome());
    // BuildFolders takes only names and a depth; its root is the projectRoots marker, which counts
    // as reachable.
    EXPECT_EQ(builds.roots(), std::vector<RootSpec>{RootSpec::projectRoots()});

    // One absolute root is enough to make the whole category unreachable, even beside a home root
    // and the trash.
    const CleanCategory mixed = makeCategory(
        RiskLevel::safeAuto, std::nullopt,
        DiscoveryStrategy::DirectoryContents{
            {RootSpec::home("a"), RootSpec::trashDirectory(), RootSpec::absolute("/Library/Logs")},
            1});
    EXPECT_FALSE(mixed.isReachableInsideHome());

    // A glob is judged by the base of its path, just like a plain path.
    const CleanCategory absoluteGlob = makeCategory(
        RiskLevel::safeAuto, std::nullopt,
        DiscoveryStrategy::WholeDirectory{{RootSpec::Glob{PathSpec::absolute("/opt/*")}}});
    EXPECT_FALSE(absoluteGlob.isReachableInsideHome());

    // Home, trash and picked roots all count as inside.
    const CleanCategory inside = makeCategory(
        RiskLevel::safeAuto, std::nullopt,
        DiscoveryStrategy::WholeDirectory{{RootSpec::home("a"), RootSpec::trashDirectory(),
                                           RootSpec::Path{PathSpec::picked("p")}}});
    EXPECT_TRUE(inside.isReachableInsideHome());

    // With no roots there is nothing outside home, so the answer is true.
    const CleanCategory noRoots =
        makeCategory(RiskLevel::safeAuto, std::nullopt, DiscoveryStrategy::WholeDirectory{{}});
    EXPECT_TRUE(noRoots.isReachableInsideHome());
}

TEST(CategoryModelTest, RawValuesAndRisk)
{
    EXPECT_EQ(fromRawValue<CategoryGroup>(0), CategoryGroup::system);
    EXPECT_EQ(fromRawValue<CategoryGroup>(5), CategoryGroup::projects);
    // Numbers outside 0 to 5 give an empty optional instead of an invalid enumerator.
    EXPECT_FALSE(fromRawValue<CategoryGroup>(6));
    EXPECT_FALSE(fromRawValue<CategoryGroup>(-1));
    EXPECT_EQ(fromRawValue<RiskLevel>(2), RiskLevel::userData);
    EXPECT_FALSE(fromRawValue<RiskLevel>(3));

    // raised returns the higher of two risks, which relies on the enumerators being ordered from
    // safeAuto up to userData.
    EXPECT_EQ(raised(RiskLevel::userData, RiskLevel::reviewRecommended), RiskLevel::userData);
    EXPECT_EQ(raised(RiskLevel::safeAuto, RiskLevel::reviewRecommended),
              RiskLevel::reviewRecommended);
    EXPECT_LT(RiskLevel::safeAuto, RiskLevel::reviewRecommended);
    EXPECT_LT(RiskLevel::reviewRecommended, RiskLevel::userData);

    EXPECT_EQ(fromRawValue<ToolID>("xcrun"), ToolID::xcrun);
    EXPECT_EQ(fromRawValue<ToolID>("xcodebuild"), ToolID::xcodebuild);
    // Tool names are matched with regard to case.
    EXPECT_FALSE(fromRawValue<ToolID>("Xcrun"));
    EXPECT_FALSE(fromRawValue<ToolID>(""));
    EXPECT_EQ(allCases<ToolID>.size(), 8u);
    // Converting each tool to text and back must return the same tool, which also rules out two
    // tools sharing one text.
    for (ToolID tool : allCases<ToolID>)
        EXPECT_EQ(fromRawValue<ToolID>(rawValue(tool)), tool);
}

TEST(CategoryModelTest, CategoryIDIsItsText)
{
    EXPECT_EQ(CategoryID::trash(), CategoryID("trash"));
    EXPECT_EQ(CategoryID::buildFolders().rawValue, "projects.buildFolders");
    EXPECT_EQ(CategoryID(std::string("x")).description(), "x");
    EXPECT_NE(CategoryID("Trash"), CategoryID::trash());
    // Equal ids must hash alike, or lookups in unordered containers would miss them.
    EXPECT_EQ(std::hash<CategoryID>{}(CategoryID("cache")),
              std::hash<CategoryID>{}(CategoryID::cache()));
}
