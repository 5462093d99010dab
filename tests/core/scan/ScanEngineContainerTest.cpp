// The container strategy: a size threshold from the start-up volume, markers of user data and
// readable names.
#include "core/scan/ScanEngine.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::FailingFileManager;
using brimvale::testing::FixedVolumeFileManager;
using brimvale::testing::makeLink;

namespace {

constexpr off_t MiB = 1 << 20;

class ScanEngineContainerTest : public brimvale::testing::ScanEngineFixture
{
protected:
    // The depth is fixed at 3. `fraction` is the share of the volume's used bytes that an entry
    // must reach, but the threshold does not fall below 50 MiB, so 0 asks for that floor alone.
    static CleanCategory sized(const char *relative, double fraction,
                               RiskLevel risk = RiskLevel::reviewRecommended)
    {
        return testCategory(DiscoveryStrategy::BfsSized{{RootSpec::home(relative)}, 3, fraction},
                            risk);
    }
};

} // namespace

TEST_F(ScanEngineContainerTest, OffersEntriesAtOrAboveTheThresholdLargestFirst)
{
    allocateFile("Library/Containers/com.example.At/Data/blob", 56 * MiB);
    const std::int64_t at = allocatedBytes(path("Library/Containers/com.example.At/Data/blob"));
    // Still above 50 MiB, as the assertion below makes sure, so that what leaves this entry out is
    // the volume's threshold and not the floor.
    allocateFile("Library/Containers/com.example.Below/Data/blob", at - 4096);
    // Deeper than the strategy's maximum depth, which only the measure sees.
    allocateFile("Library/Containers/com.example.Above/Data/a/b/c/d/blob", 64 * MiB);
    home.writeFile("Library/Containers/com.example.Small/Data/prefs", 4096);
    ASSERT_GT(at - 4096, 50 * MiB);

    // The threshold is exactly the middle entry's size: equality qualifies, a block less not.
    const FixedVolumeFileManager volume(files, at);
    // A fraction of 1.0 makes the threshold the volume's used bytes themselves, here `at`.
    const CategoryResult exact = engine(volume, context()).scan(sized("Library/Containers", 1.0));
    EXPECT_EQ(relativePaths(exact.findings),
              (std::vector<std::string>{"Library/Containers/com.example.Above",
                                        "Library/Containers/com.example.At"}));
    ASSERT_EQ(exact.findings.size(), 2u);
    EXPECT_EQ(exact.findings[0].displayName, "Above");
    EXPECT_EQ(exact.findings[1].bytes, at);
    EXPECT_TRUE(exact.warnings.empty());

    // A failed measurement leaves the 50 MiB floor.
    FailingFileManager unmeasurable(files);
    // An error from the volume query must not end the scan. Without a figure the threshold is 50
    // MiB, which lets `Below` in; `Small` stays out.
    unmeasurable.fail(FailingFileManager::Operation::volumeCapacity, EIO);
    const CategoryResult floor =
        engine(unmeasurable, context()).scan(sized("Library/Containers", 1.0));
    EXPECT_EQ(relativePaths(floor.findings),
              (std::vector<std::string>{"Library/Containers/com.example.Above",
                                        "Library/Containers/com.example.At",
                                        "Library/Containers/com.example.Below"}));

    // The catalog's fraction of a volume using 200 or 400 times the floor.
    const CleanCategory &apps = catalogCategory(CategoryID::appContainers());
    const FixedVolumeFileManager modest(files, 200 * 52428800LL);
    // The smallest of the three is about 56 MiB and the largest 64 MiB. For 200 floors to admit
    // them and 400 to admit none, the fraction has to lie between about 0.0032 and 0.0056; at
    // 0.005 the thresholds are 50 and 100 MiB.
    EXPECT_EQ(engine(modest, context()).scan(apps).findings.size(), 3u);
    const FixedVolumeFileManager busy(files, 400 * 52428800LL);
    EXPECT_TRUE(engine(busy, context()).scan(apps).findings.empty());
}

TEST_F(ScanEngineContainerTest, MarkersOfUserDataRaiseTheRiskAndNameTheDetail)
{
    const char *root = "Library/Application Support";
    // 51 MiB is just over the floor, so size keeps none of these entries out and the test is about
    // risk and detail.
    const auto big = [&](const std::string &entry) {
        allocateFile(std::string(root) + "/" + entry + "/payload.bin", 51 * MiB);
    };
    big("Caches");
    big("com.example.Plain");
    big("com.example.Chat");
    home.makeFolder(std::string(root) + "/com.example.Chat/messages");
    big("com.example.Store");
    // A file of 100 bytes is enough for the `database` marker. Together with the `media` folder it
    // gives a detail with both names, joined by a comma.
    home.writeFile(std::string(root) + "/com.example.Store/index.db", 100);
    home.makeFolder(std::string(root) + "/com.example.Store/media");
    big("com.example.Deep");
    // One level further down than in `Chat`, where the same name no longer counts as a marker.
    home.makeFolder(std::string(root) + "/com.example.Deep/Data/messages");
    // Claimed by the Android Studio settings category.
    big("Google");

    const FixedVolumeFileManager volume(files, 0);
    const CategoryResult result =
        engine(volume, context()).scan(sized(root, 0.005, RiskLevel::safeAuto));
    // Keyed by name, so the order of equally large entries does not matter. Comparing whole maps
    // also proves that `Google` is absent.
    std::map<std::string, std::pair<RiskLevel, std::optional<std::string>>> seen;
    for (const Finding &finding : result.findings)
        seen[finding.displayName] = {finding.risk, finding.detail};
    // Starting from `safeAuto`, an entry with an ordinary name goes up to `reviewRecommended` and
    // one with a marker to `userData`; only the cache name keeps the category's risk.
    const std::map<std::string, std::pair<RiskLevel, std::optional<std::string>>> expected{
        {"Caches", {RiskLevel::safeAuto, std::nullopt}},
        {"Plain", {RiskLevel::reviewRecommended, std::nullopt}},
        {"Chat", {RiskLevel::userData, "messages"}},
        {"Store", {RiskLevel::userData, "database, media"}},
        {"Deep", {RiskLevel::reviewRecommended, std::nullopt}},
    };
    EXPECT_EQ(seen, expected);

    // A category of a higher risk keeps it for documented cache names.
    const CategoryResult reviewed = engine(volume, context()).scan(sized(root, 0.005));
    for (const Finding &finding : reviewed.findings) {
        if (finding.displayName == "Caches") {
            EXPECT_EQ(finding.risk, RiskLevel::reviewRecommended);
        }
    }
}

TEST_F(ScanEngineContainerTest, RootsThatAreMissingRefusedOrLinkedGiveNothing)
{
    allocateFile("real/Containers/com.example.Big/blob", 51 * MiB);
    allocateFile("Library/Containers/com.apple.mail/blob", 51 * MiB);
    allocateFile("Library/Containers/com.example.Big/blob", 51 * MiB);
    home.makeFolder("Library/Group Containers");
    const FixedVolumeFileManager volume(files, 0);
    const ScanEngine scanner = engine(volume, context());

    // The real folder is offered, as is an ordinary entry; a protected one is not.
    EXPECT_EQ(relativePaths(scanner.scan(sized("real/Containers", 0)).findings),
              std::vector<std::string>{"real/Containers/com.example.Big"});
    // `com.apple.mail` was given the same size as the other entry, so its absence is not a matter
    // of the threshold.
    EXPECT_EQ(relativePaths(scanner.scan(sized("Library/Containers", 0)).findings),
              std::vector<std::string>{"Library/Containers/com.example.Big"});

    makeLink(path("real/Containers"), path("Library/Group Containers/linked"));
    // Here the link is a parent of the root rather than the root itself, so a check of the last
    // path part alone would miss it.
    makeLink(path("real"), path("Library/Linked"));
    for (const char *relative :
         {"Missing", "Library/Group Containers/linked", "Library/Linked/Containers"}) {
        const CategoryResult result = scanner.scan(sized(relative, 0));
        EXPECT_TRUE(result.findings.empty()) << relative;
        EXPECT_TRUE(result.warnings.empty()) << relative;
    }
    // The context's second argument now names the entry's own folder, and the entry offered before
    // is withheld.
    const ScanEngine narrowed =
        engine(volume, context({}, at("Library/Containers/com.example.Big", true)));
    EXPECT_TRUE(narrowed.scan(sized("Library/Containers", 0)).findings.empty());
}
