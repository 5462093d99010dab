// The whole catalog scanned over one home folder, planned and cleaned; and the same engine
// serving several scans at once.
#include "core/model/RemovalPlanner.h"
#include "core/removal/FileRemover.h"
#include "core/scan/ScanEngine.h"
#include "support/FakeCommandRunner.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

using namespace brimvale;
using brimvale::testing::FakeCommandRunner;
using brimvale::testing::FixedVolumeFileManager;
using brimvale::testing::itemExists;

namespace {

constexpr off_t MiB = 1 << 20;

// Supplies a home folder with something to find for the catalog's categories, next to similar
// items that have to stay. Both tests build the same home and name `Projects` as the only project
// folder.
class ScanEngineEndToEndTest : public brimvale::testing::ScanEngineFixture
{
protected:
    // Something for every category, and things that must survive every clean.
    void buildHome() const
    {
        home.writeFile("Library/Caches/com.example.app/data", 12288);
        // `CocoaPods` sits in the same folder as the general caches but has a category of its own,
        // so the two categories must report one item each and not share this one.
        home.writeFile("Library/Caches/CocoaPods/Specs/spec.json", 4096);
        home.writeFile("Library/Logs/app.log", 4096);
        home.writeFile(".local/share/Trash/files/old.txt", 4096);
        // The trash keeps a trashed item in two places, the file and its `.trashinfo` record.
        // Cleaning has to take both, though the scan counts one finding.
        home.writeText(".local/share/Trash/info/old.txt.trashinfo",
                       "[Trash Info]\nPath=/tmp/old.txt\nDeletionDate=2024-01-01T00:00:00\n");
        // Of the four `.DS_Store` files written here two count: those in the home and in `MyApp`.
        // The ones in `Documents` and inside an application bundle must be left alone.
        home.writeFile(".DS_Store", 4096);
        home.writeFile("Projects/MyApp/.DS_Store", 4096);
        home.writeFile("Documents/.DS_Store", 4096);
        home.writeFile("Applications/Tool.app/Contents/.DS_Store", 4096);
        home.writeFile("Library/Developer/Xcode/DerivedData/App-x/Build/obj.o", 8192);
        home.writeFile("Library/Developer/Xcode/iOS DeviceSupport/17.0 (21A)/Symbols/dyld", 8192);
        home.writeFile("Library/Developer/Xcode/Archives/2024-01-01/App.xcarchive/Info.plist",
                       4096);
        home.writeFile("Library/Android/sdk/system-images/android-34/img", 8192);
        home.writeFile("Library/Android/sdk/ndk/26.1/bin/clang", 8192);
        home.writeFile("Library/Android/sdk/emulator/qemu", 8192);
        home.writeFile("Library/Application Support/Google/AndroidStudio2022.3/options.xml", 4096);
        // The later version's settings stay and only the older folder is offered.
        home.writeFile("Library/Application Support/Google/AndroidStudio2023.1/options.xml", 4096);
        home.writeFile(".gradle/caches/modules-2/lib.jar", 8192);
        home.writeFile(".gradle/wrapper/dists/gradle-8.5-bin/x/gradle.jar", 8192);
        // 8.5 is named by the wrapper properties of `MyApp` and must be kept; 8.4, which no
        // project here names, may go.
        home.writeFile(".gradle/wrapper/dists/gradle-8.4-bin/x/gradle.jar", 8192);
        home.writeFile(".konan/kotlin-native-prebuilt-linux-x86_64-1.9.22/bin/konanc", 8192);
        home.writeFile(".konan/kotlin-native-prebuilt-linux-x86_64-1.8.0/bin/konanc", 8192);
        home.writeFile(".npm/_cacache/index-v5/00", 4096);
        // A `node_modules` outside `Projects` belongs to this category and does not raise the
        // build folder count, which stays at two.
        home.writeFile(".npm/_npx/abc/node_modules/x.js", 4096);
        home.writeFile(".claude/jobs/job-1/output.log", 4096);
        home.writeText("Projects/MyApp/package.json", "{}");
        home.writeFile("Projects/MyApp/node_modules/dep/index.js", 8192);
        home.writeText(
            "Projects/MyApp/gradle/wrapper/gradle-wrapper.properties",
            "distributionUrl=https\\://services.gradle.org/distributions/gradle-8.5-bin.zip\n");
        home.writeText("Projects/Crate/Cargo.toml", "[package]\n");
        home.writeFile("Projects/Crate/target/debug/crate", 8192);
        home.writeFile("Projects/Crate/src/main.rs", 100);
        // 51 MiB passes the 50 MiB floor; the 4096 bytes of `com.example.Small` do not, so that
        // entry survives the clean.
        allocateFile("Library/Containers/com.example.Big/Data/blob", 51 * MiB);
        home.writeFile("Library/Containers/com.example.Small/Data/prefs", 4096);
        allocateFile("Library/Group Containers/group.com.example.shared/big", 51 * MiB);
        // The `messages` folder is a marker of user data. The entry is still planned and removed,
        // but has to be found in the Trash afterwards.
        home.makeFolder("Library/Group Containers/group.com.example.shared/messages");
        allocateFile("Library/Application Support/com.example.Tool/cache.bin", 51 * MiB);
        home.writeFile("Documents/report.txt", 4096);
        home.writeFile(".ssh/id_ed25519", 100);
        home.writeFile("Library/Mail/V10/box", 4096);
    }

    PathContext homeContext() const { return context({at("Projects", true)}); }
};

// Turns results into plain text keyed by category so that two runs can be compared with one
// equality check. The order of findings inside a category is kept and therefore compared. A
// category with nothing to report still gets an empty list, so a missing result is noticed.
std::map<std::string, std::vector<std::string>>
byCategory(const std::vector<CategoryResult> &results)
{
    std::map<std::string, std::vector<std::string>> out;
    for (const CategoryResult &result : results) {
        std::vector<std::string> &lines = out[result.categoryID.rawValue];
        for (const Finding &finding : result.findings)
            lines.push_back(finding.url.path() + " " + std::to_string(finding.bytes) + " "
                            + finding.displayName + " " + finding.detail.value_or("-"));
        for (const std::string &warning : result.warnings)
            lines.push_back("warning " + warning);
        if (result.unavailableReason)
            lines.push_back("unavailable " + *result.unavailableReason);
    }
    return out;
}

} // namespace

TEST_F(ScanEngineEndToEndTest, ScanPlanAndCleanTheWholeCatalog)
{
    buildHome();
    // The container threshold at its 50 MiB floor, whatever this machine's disk holds.
    const FixedVolumeFileManager volume(files, 0);
    const PathContext scanContext = homeContext();
    const auto runner = std::make_shared<FakeCommandRunner>();
    // Scripted replies keep the simulator category independent of installed tools. One deletable
    // runtime with the identifier `ID-A` is listed, and no devices, which makes for one finding.
    runner->reply(ToolID::xcrun, {"simctl", "runtime", "list", "-j"},
                  FakeCommandRunner::output(R"({"A": {"identifier": "ID-A", "deletable": true,
                      "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
                      "version": "17.2", "sizeBytes": 7000000000}})"));
    runner->reply(ToolID::xcrun, {"simctl", "list", "devices", "-j"},
                  FakeCommandRunner::output(R"({"devices": {}})"));
    const ScanEngine scanner =
        engine(volume, scanContext, ScanCapabilities::directDistribution(), runner);
    const SafetyPolicy &policy = scanner.policy();

    // The whole catalog is scanned before anything is removed, so each plan rests on the untouched
    // home. Results are added in catalog order, and the removal loop below pairs them by index.
    std::vector<CategoryResult> results;
    for (const CleanCategory &category : CategoryCatalog::all())
        results.push_back(scanner.scan(category));

    // Counts of 0 are stored too, so a category that finds nothing, or one added to the catalog
    // without an entry here, fails the comparison.
    std::map<std::string, std::size_t> found;
    for (const CategoryResult &result : results)
        found[result.categoryID.rawValue] = result.findings.size();
    const std::map<std::string, std::size_t> expected{
        {"cache", 1},
        {"logs", 1},
        {"trash", 1},
        {"dsstore", 2},
        {"xcode.derivedData", 1},
        {"xcode.deviceSupport", 1},
        {"xcode.archives", 1},
        {"simulator.runtimes", 1},
        {"cocoapods.cache", 1},
        {"android.systemImages", 1},
        {"android.ndk", 1},
        {"android.studioOldConfigs", 1},
        {"android.emulator", 1},
        {"gradle.caches", 1},
        {"gradle.wrapperDists", 1},
        {"konan.prebuilt", 1},
        {"npm.cacache", 1},
        {"npm.npx", 1},
        {"claude.jobs", 1},
        {"projects.buildFolders", 2},
        {"containers.apps", 1},
        {"containers.groups", 1},
        {"containers.appSupport", 1},
    };
    EXPECT_EQ(found, expected);
    for (const CategoryResult &result : results) {
        EXPECT_TRUE(result.warnings.empty()) << result.categoryID.rawValue;
        EXPECT_FALSE(result.unavailableReason.has_value()) << result.categoryID.rawValue;
    }

    for (std::size_t i = 0; i < results.size(); ++i) {
        const CleanCategory &category = CategoryCatalog::all()[i];
        const RemovalPlan plan = RemovalPlanner::plan(category, results[i].findings, {}, {});
        if (category.removal.requiresProcess()) {
            // The tool removes these by identifier; no path is handed to the remover.
            EXPECT_TRUE(plan.urls.empty());
            EXPECT_EQ(plan.vendorIDs(), std::vector<std::string>{"ID-A"});
            continue;
        }
        // The remover gets the engine's own policy, so what the scan offers and what may be
        // removed are judged by the same rules.
        const RemovalResult removed =
            FileRemover::remove(plan.urls, false, plan.strategy, policy, false, files);
        EXPECT_TRUE(removed.errors.empty()) << category.id.rawValue;
        EXPECT_EQ(removed.skippedCount, 0) << category.id.rawValue;
        // Bytes may be freed or moved to the Trash depending on the category, so it is the sum
        // that has to match the estimate.
        EXPECT_EQ(removed.freedBytes + removed.trashedBytes, plan.estimatedBytes)
            << category.id.rawValue;
    }

    const std::string trash = files.trashDirectory()->path() + "/";
    // Some entries are whole folders and some are items in a folder that stays: `DerivedData` goes
    // itself, while `Library/Logs` remains after its file.
    for (const char *gone : {"Library/Caches/com.example.app",
                             "Library/Caches/CocoaPods",
                             "Library/Logs/app.log",
                             ".local/share/Trash/files/old.txt",
                             ".local/share/Trash/info/old.txt.trashinfo",
                             ".DS_Store",
                             "Projects/MyApp/.DS_Store",
                             "Library/Developer/Xcode/DerivedData",
                             "Library/Developer/Xcode/iOS DeviceSupport/17.0 (21A)",
                             "Library/Developer/Xcode/Archives/2024-01-01",
                             "Library/Android/sdk/system-images/android-34",
                             "Library/Android/sdk/ndk/26.1",
                             "Library/Android/sdk/emulator",
                             "Library/Application Support/Google/AndroidStudio2022.3",
                             ".gradle/caches",
                             ".gradle/wrapper/dists/gradle-8.4-bin",
                             ".konan/kotlin-native-prebuilt-linux-x86_64-1.8.0",
                             ".npm/_cacache",
                             ".npm/_npx",
                             ".claude/jobs/job-1",
                             "Projects/MyApp/node_modules",
                             "Projects/Crate/target",
                             "Library/Containers/com.example.Big",
                             "Library/Group Containers/group.com.example.shared",
                             "Library/Application Support/com.example.Tool"})
        EXPECT_FALSE(itemExists(path(gone))) << gone;

    for (const char *kept :
         {"Library/Caches", "Library/Logs", ".local/share/Trash/files", "Documents/.DS_Store",
          "Applications/Tool.app/Contents/.DS_Store",
          "Library/Application Support/Google/AndroidStudio2023.1/options.xml",
          ".gradle/wrapper/dists/gradle-8.5-bin/x/gradle.jar",
          ".konan/kotlin-native-prebuilt-linux-x86_64-1.9.22/bin/konanc", ".claude/jobs",
          "Projects/MyApp/package.json", "Projects/MyApp/gradle/wrapper/gradle-wrapper.properties",
          "Projects/Crate/Cargo.toml", "Projects/Crate/src/main.rs",
          "Library/Containers/com.example.Small/Data/prefs", "Documents/report.txt",
          ".ssh/id_ed25519", "Library/Mail/V10/box"})
        EXPECT_TRUE(itemExists(path(kept))) << kept;

    // What review-worthy categories move lands in the Trash, where it can be restored.
    for (const char *trashed :
         {"17.0 (21A)", "2024-01-01", "android-34", "26.1", "emulator", "AndroidStudio2022.3",
          "gradle-8.4-bin", "kotlin-native-prebuilt-linux-x86_64-1.8.0", "node_modules", "target",
          "com.example.Big", "group.com.example.shared", "com.example.Tool"})
        EXPECT_TRUE(itemExists(trash + trashed)) << trashed;

    // A second scan finds only what the Trash now holds.
    std::size_t left = 0;
    for (const CleanCategory &category : CategoryCatalog::all()) {
        // The trash category is left out because the Trash now holds the moved items.
        // Process-based ones are left out too, since the loop above only planned their removal and
        // ran nothing.
        if (category.id != CategoryID::trash() && !category.requiresProcess())
            left += scanner.scan(category).findings.size();
    }
    EXPECT_EQ(left, 0u);
}

TEST_F(ScanEngineEndToEndTest, OneEngineServesSixScansAtOnce)
{
    buildHome();
    const FixedVolumeFileManager volume(files, 0);
    const ScanEngine scanner =
        engine(volume, homeContext(), ScanCapabilities::directDistribution());
    const std::vector<CleanCategory> &catalog = CategoryCatalog::all();

    // A one-by-one run sets the standard. Nothing is removed in this test, so each later scan sees
    // the same home.
    std::vector<CategoryResult> alone;
    for (const CleanCategory &category : catalog)
        alone.push_back(scanner.scan(category));
    const auto expected = byCategory(alone);

    std::mutex lock;
    std::vector<std::string> warnings;
    const ScanEngine::WarningHandler collect = [&](const std::string &warning) {
        const std::lock_guard<std::mutex> guard(lock);
        warnings.push_back(warning);
    };
    // Several rounds give the threads more chances to meet in a different order; `next` and the
    // results start afresh in each.
    for (int round = 0; round < 5; ++round) {
        // One slot per category, sized before the threads start: the vector does not grow while
        // they write, and no two threads write the same slot.
        std::vector<std::optional<CategoryResult>> results(catalog.size());
        std::atomic<std::size_t> next{0};
        {
            // The inner block matters: leaving it destroys the `jthread` pool, and each destructor
            // joins its thread. Without it the results would be read while scans are still writing
            // them.
            std::vector<std::jthread> pool;
            for (int t = 0; t < 6; ++t) {
                pool.emplace_back([&] {
                    // `next++` hands out each index once, so work is shared as threads become
                    // free. A thread ends on its first index past the end; with 23 categories and
                    // six threads the counter stops at 29.
                    for (std::size_t i = next++; i < catalog.size(); i = next++)
                        results[i] = scanner.scan(catalog[i], collect);
                });
            }
        }
        std::vector<CategoryResult> together;
        // Each slot is filled by now, so the optional can be dereferenced unchecked. Results go
        // back in catalog order whatever order the scans finished in.
        for (std::optional<CategoryResult> &result : results)
            together.push_back(std::move(*result));
        EXPECT_EQ(byCategory(together), expected) << "round " << round;
    }
    // Read without the lock, as the threads have been joined by now.
    EXPECT_TRUE(warnings.empty());
}
