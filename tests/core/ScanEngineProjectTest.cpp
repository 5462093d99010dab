// The build-folder strategy.
#include "core/ScanEngine.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <gtest/gtest.h>
#include <map>

using namespace brimvale;
using brimvale::testing::allocatedBytes;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ScanEngineProjectTest : public brimvale::testing::ScanEngineFixture
{
};

} // namespace

TEST_F(ScanEngineProjectTest, BuildFoldersShareTheirProjectsKey)
{
    // MyApp gets a package.json and Loose no project file, which is why only MyApp's findings
    // carry the detail "node".
    home.writeText("Projects/MyApp/package.json", "{}");
    // The three sizes differ so that the order by size is unambiguous: 12288 for node_modules,
    // 8192 for Loose/build and 4096 for MyApp/build.
    home.writeFile("Projects/MyApp/node_modules/left-pad/index.js", 12288);
    home.writeFile("Projects/MyApp/build/out.js", 4096);
    home.writeFile("Projects/Loose/build/out.o", 8192);

    const CategoryResult result = engine(files, context({at("Projects", true)}))
                                      .scan(catalogCategory(CategoryID::buildFolders()));
    EXPECT_FALSE(result.unavailableReason.has_value());
    EXPECT_TRUE(result.warnings.empty());
    // As the project scanner returns them: largest first.
    EXPECT_EQ(relativePaths(result.findings),
              (std::vector<std::string>{"Projects/MyApp/node_modules", "Projects/Loose/build",
                                        "Projects/MyApp/build"}));
    // The checks below index by position, so a wrong count has to end the test first.
    ASSERT_EQ(result.findings.size(), 3u);

    const Finding &modules = result.findings[0];
    EXPECT_EQ(modules.displayName, "MyApp/node_modules");
    EXPECT_EQ(modules.bytes, allocatedBytes(path("Projects/MyApp/node_modules/left-pad/index.js")));
    EXPECT_EQ(modules.detail, "node");
    // The vendor is the project's folder, not the build folder, so both findings of MyApp name the
    // same one.
    EXPECT_EQ(modules.vendorID, path("Projects/MyApp"));
    EXPECT_EQ(modules.risk, RiskLevel::reviewRecommended);
    const Finding &build = result.findings[2];
    EXPECT_EQ(build.displayName, "MyApp/build");
    EXPECT_EQ(build.stableKey(), modules.stableKey());
    // A project of no known kind has no detail.
    const Finding &loose = result.findings[1];
    EXPECT_EQ(loose.displayName, "Loose/build");
    EXPECT_FALSE(loose.detail.has_value());
    EXPECT_EQ(loose.vendorID, path("Projects/Loose"));
}

TEST_F(ScanEngineProjectTest, NoAdmittedProjectRootMakesTheCategoryUnavailable)
{
    // A build folder does exist, so the unavailable results below come from the roots and not from
    // a lack of matches.
    home.writeFile("Projects/app/build/x", 4096);
    const CleanCategory &builds = catalogCategory(CategoryID::buildFolders());
    const auto expectUnavailable = [](const CategoryResult &result) {
        EXPECT_EQ(result.unavailableReason, "no project folders configured");
        EXPECT_TRUE(result.findings.empty());
        EXPECT_TRUE(result.warnings.empty());
    };
    expectUnavailable(engine().scan(builds));
    // A picked folder inside the project root leaves the root outside the allowed roots.
    expectUnavailable(
        engine(files, context({at("Projects", true)}, at("Projects/app", true))).scan(builds));
    // A configured root can itself be refused: .ssh is not admitted. Neither it nor Nowhere exists
    // on disk, yet only the refused one makes the category unavailable.
    expectUnavailable(engine(files, context({at(".ssh", true)})).scan(builds));

    // Admitted but missing: scanned, and nothing found.
    const CategoryResult missing = engine(files, context({at("Nowhere", true)})).scan(builds);
    EXPECT_FALSE(missing.unavailableReason.has_value());
    EXPECT_TRUE(missing.findings.empty());
}
