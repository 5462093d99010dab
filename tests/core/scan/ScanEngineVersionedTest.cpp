// The versioned-tail strategy: keep the newest versions or those a project uses, offer the
// rest.
#include "core/scan/ScanEngine.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::fileSystemOrder;

namespace {

// The tests lay folders out under the fixture's home, scan one category and compare what is
// offered. The helpers here fix what they share: how findings are read back, how a versioned
// category is built and how a project states the Gradle version it uses.
class ScanEngineVersionedTest : public brimvale::testing::ScanEngineFixture
{
protected:
    // Offered names mapped to their details.
    static std::map<std::string, std::string> offered(const CategoryResult &result)
    {
        // The map sorts by name, so it hides the order of the findings; a test that cares about
        // order looks at the findings themselves. A finding without a detail shows up as an empty
        // string and so fails against notInUse().
        std::map<std::string, std::string> out;
        for (const Finding &finding : result.findings)
            out[finding.displayName] = finding.detail.value_or("");
        return out;
    }
    static CleanCategory tail(const char *relative, VersionPattern pattern, KeepPolicy keep)
    {
        return testCategory(DiscoveryStrategy::VersionedTail{{RootSpec::home(relative)},
                                                             std::move(pattern),
                                                             std::move(keep)},
                            RiskLevel::reviewRecommended);
    }
    void wrapperNaming(const std::string &project, const std::string &version) const
    {
        // The backslash before the colon is the escaping of Java properties files, so a reader has
        // to cope with it. A version of "8.5" ends up in the address as gradle-8.5-bin.zip.
        home.writeText(project + "/gradle/wrapper/gradle-wrapper.properties",
                       "distributionBase=GRADLE_USER_HOME\n"
                       "distributionUrl=https\\://services.gradle.org/distributions/gradle-"
                           + version + "-bin.zip\n");
    }
};

std::string notInUse(const std::string &raw)
{
    // The version appears as written in the folder name, so 8.5.0 is not shortened to 8.5. The
    // dash must match the scanner's text exactly, because the details are compared as whole
    // strings.
    return "version " + raw + " \u2014 not in use";
}

} // namespace

TEST_F(ScanEngineVersionedTest, KeepLatestOffersTheOlderVersionsLargestFirst)
{
    // Three of the five folders carry a version under the exact prefix. Chrome lacks the prefix,
    // and androidstudio2020.1 differs in case, so neither may be offered although 2020.1 would be
    // the oldest of all.
    const std::string google = "Library/Application Support/Google/";
    home.writeFile(google + "AndroidStudio2022.3/options/a.xml", 8192);
    home.writeFile(google + "AndroidStudio2023.1/options/a.xml", 4096);
    home.writeFile(google + "AndroidStudio2023.1.1/options/a.xml", 4096);
    home.writeFile(google + "Chrome/prefs", 4096);
    home.writeFile(google + "androidstudio2020.1/prefs", 4096);

    const CategoryResult result = engine().scan(catalogCategory(CategoryID::androidStudioOld()));
    // 2023.1.1 is the newest and stays. Of the other two, 2022.3 holds 8192 bytes and comes before
    // 2023.1 with 4096, so the order follows size and not version.
    EXPECT_EQ(
        relativePaths(result.findings),
        (std::vector<std::string>{google + "AndroidStudio2022.3", google + "AndroidStudio2023.1"}));
    EXPECT_EQ(offered(result),
              (std::map<std::string, std::string>{{"AndroidStudio2022.3", notInUse("2022.3")},
                                                  {"AndroidStudio2023.1", notInUse("2023.1")}}));
    ASSERT_FALSE(result.findings.empty());
    // The size expected is the space the file takes on disk, which depends on the file system's
    // block size and need not be the 8192 bytes written.
    EXPECT_EQ(result.findings[0].bytes,
              allocatedBytes(path(google + "AndroidStudio2022.3/options/a.xml")));
    EXPECT_EQ(result.findings[0].risk, RiskLevel::reviewRecommended);
    EXPECT_TRUE(result.warnings.empty());

    // A count below one keeps one.
    for (std::int64_t count : {0, -3}) {
        const CategoryResult none =
            engine().scan(tail(google.c_str(), VersionPattern::gluedToPrefix("AndroidStudio"),
                               KeepPolicy::keepLatest(count)));
        EXPECT_EQ(offered(none), offered(result)) << count;
    }
}

TEST_F(ScanEngineVersionedTest, KeepLatestCountsPlacesNotValues)
{
    // Two folders hold the same version for different platforms and one holds an older version.
    // The folders dependencies and cache have no number in their names, so they are never
    // candidates.
    home.writeFile(".konan/kotlin-native-prebuilt-linux-x86_64-1.9.22/bin/x", 4096);
    home.writeFile(".konan/kotlin-native-prebuilt-macos-1.9.22/bin/x", 4096);
    home.writeFile(".konan/kotlin-native-prebuilt-linux-x86_64-1.8.0/bin/x", 4096);
    home.writeFile(".konan/dependencies/llvm/x", 4096);
    home.writeFile(".konan/cache/x", 4096);

    const CategoryResult one = engine().scan(catalogCategory(CategoryID::konan()));
    EXPECT_EQ(offered(one),
              (std::map<std::string, std::string>{
                  {"kotlin-native-prebuilt-linux-x86_64-1.8.0", notInUse("1.8.0")}}));
    // Both 1.9.22 folders take the two places.
    const CategoryResult two =
        engine().scan(tail(".konan", VersionPattern::trailingVersion(), KeepPolicy::keepLatest(2)));
    EXPECT_EQ(offered(two), offered(one));
    // With three places the 1.8.0 folder gets the last one. Had the two equal versions shared a
    // place, it would already have been kept with a count of two.
    const CategoryResult three =
        engine().scan(tail(".konan", VersionPattern::trailingVersion(), KeepPolicy::keepLatest(3)));
    EXPECT_TRUE(three.findings.empty());
}

TEST_F(ScanEngineVersionedTest, VersionsCompareAsNumbersAndEqualOnesKeepTheirListingOrder)
{
    // As text "1.9" sorts after "1.10"; as numbers 10 is above 9, so tool-1.10 is the one to keep.
    home.writeFile("tools/tool-1.9/x", 4096);
    home.writeFile("tools/tool-1.10/x", 4096);
    EXPECT_EQ(offered(engine().scan(
                  tail("tools", VersionPattern::trailingVersion(), KeepPolicy::keepLatest(1)))),
              (std::map<std::string, std::string>{{"tool-1.9", notInUse("1.9")}}));

    // 8.5 and 8.5.0 are neither greater nor less, yet unequal: the first listed stays.
    home.writeFile("same/tool-8.5/x", 4096);
    home.writeFile("same/tool-8.5.0/x", 4096);
    // The order in which a directory lists its entries is up to the file system, so the test asks
    // for it instead of assuming one.
    const std::vector<std::string> order = fileSystemOrder(path("same"));
    // This has to stop the test on failure, since order[1] is read below.
    ASSERT_EQ(order.size(), 2u);
    const CategoryResult result =
        engine().scan(tail("same", VersionPattern::trailingVersion(), KeepPolicy::keepLatest(1)));
    ASSERT_EQ(result.findings.size(), 1u);
    // The entry listed first takes the only place, which leaves the second to be offered,
    // whichever of the two it is.
    EXPECT_EQ(result.findings[0].displayName, order[1]);
}

TEST_F(ScanEngineVersionedTest, KeepInUseKeepsWhatProjectsNameAndWithholdsWithoutProjects)
{
    const std::string dists = ".gradle/wrapper/dists/";
    // The project names 8.5, which also covers gradle-8.5.0-all because a missing component counts
    // as zero. The 8.4 folder is the plain unused case, 7.0 is an empty folder with nothing to
    // reclaim, and Gradle-6.0-bin fails on the capital letter.
    home.writeFile(dists + "gradle-8.5-bin/abc/gradle-8.5/lib/a.jar", 4096);
    home.writeFile(dists + "gradle-8.5.0-all/abc/lib/a.jar", 4096);
    home.writeFile(dists + "gradle-8.4-bin/abc/lib/a.jar", 8192);
    home.makeFolder(dists + "gradle-7.0-bin");
    home.writeFile(dists + "Gradle-6.0-bin/abc/lib/a.jar", 4096);
    wrapperNaming("Projects/app", "8.5");
    const CleanCategory &gradle = catalogCategory(CategoryID::gradleDists());

    const CategoryResult used = engine(files, context({at("Projects", true)})).scan(gradle);
    EXPECT_EQ(offered(used),
              (std::map<std::string, std::string>{{"gradle-8.4-bin", notInUse("8.4")}}));
    EXPECT_TRUE(used.warnings.empty());

    // Nothing to check against: one warning per root with candidates, and nothing offered.
    const std::string withholding =
        "no project roots to check against \u2014 withholding gradle.wrapperDists";
    // A project root that exists but names no Gradle version counts the same as having no root at
    // all. Otherwise each version would look unused and be offered.
    home.makeFolder("Empty");
    for (const std::vector<Location> &roots :
         {std::vector<Location>{}, std::vector<Location>{at("Empty", true)}}) {
        const CategoryResult withheld = engine(files, context(roots)).scan(gradle);
        EXPECT_TRUE(withheld.findings.empty());
        EXPECT_EQ(withheld.warnings, std::vector<std::string>{withholding});
    }
    // The dists folder is listed twice and warns twice, so repeated roots are not merged. The root
    // between them holds just the folder dists, which has no version, and adds no warning.
    const CategoryResult twoRoots = engine().scan(testCategory(DiscoveryStrategy::VersionedTail{
        {RootSpec::home(dists), RootSpec::home(".gradle/wrapper"), RootSpec::home(dists)},
        VersionPattern::prefixed("gradle-"),
        KeepPolicy::keepInUse()}));
    EXPECT_EQ(twoRoots.warnings,
              (std::vector<std::string>{
                  "no project roots to check against \u2014 withholding test.category",
                  "no project roots to check against \u2014 withholding test.category"}));

    // A root without any versioned entry says nothing.
    home.writeFile("other/dists/tmp/x", 4096);
    // The only entry, tmp, lacks the prefix, so nothing is withheld and there is nothing to warn
    // about.
    const CategoryResult unversioned = engine().scan(
        testCategory(DiscoveryStrategy::VersionedTail{{RootSpec::home("other/dists")},
                                                      VersionPattern::prefixed("gradle-"),
                                                      KeepPolicy::keepInUse()}));
    EXPECT_TRUE(unversioned.findings.empty());
    EXPECT_TRUE(unversioned.warnings.empty());
}

TEST_F(ScanEngineVersionedTest, UserContentAndProtectedEntriesAreNeverOffered)
{
    home.writeFile("Documents/sdk/tool-1.0/x", 4096);
    home.writeFile("Documents/sdk/tool-2.0/x", 4096);
    home.writeFile("keys/tool-1.0.photoslibrary/x", 4096);
    home.writeFile("keys/tool-2.0/x", 4096);
    home.writeFile("keys/tool-3.0/x", 4096);
    // Keeping one version would normally offer tool-1.0. Below Documents it is left out, and
    // without a warning.
    const CategoryResult documents = engine().scan(
        tail("Documents/sdk", VersionPattern::trailingVersion(), KeepPolicy::keepLatest(1)));
    EXPECT_TRUE(documents.findings.empty());
    EXPECT_TRUE(documents.warnings.empty());
    // "tool-1.0.photoslibrary" reads as 1.0 but is protected.
    EXPECT_EQ(offered(engine().scan(
                  tail("keys", VersionPattern::prefixed("tool-"), KeepPolicy::keepLatest(1)))),
              (std::map<std::string, std::string>{{"tool-2.0", notInUse("2.0")}}));
}
