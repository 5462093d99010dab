// The build-folder and simulator-runtime strategies: findings from another component.
#include "core/scan/ScanEngine.h"
#include "support/FakeCommandRunner.h"
#include "support/FileTreeTools.h"
#include "support/ScanEngineFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::FakeCommandRunner;

namespace {

// Adds a scan of the simulator runtimes with a chosen command runner to the shared scan fixture.
// The build-folder tests use the fixture's engine directly.
class ScanEngineProjectTest : public brimvale::testing::ScanEngineFixture
{
protected:
    // A null runner is allowed and gives a result of its own, "no command runner", instead of a
    // tool failure.
    CategoryResult scanRuntimes(std::shared_ptr<const CommandExecuting> runner) const
    {
        return engine(files, context(), ScanCapabilities::directDistribution(), std::move(runner))
            .scan(catalogCategory(CategoryID::simulatorRuntimes()));
    }
};

// The fake runner answers a command only if its arguments match a rule, so these two lists have to
// equal what the engine runs. If they drift apart, the runner reports the tool as not found.
const std::vector<std::string> runtimesListing{"simctl", "runtime", "list", "-j"};
const std::vector<std::string> devicesListing{"simctl", "list", "devices", "-j"};

} // namespace

TEST_F(ScanEngineProjectTest, BuildFoldersShareTheirProjectsKey)
{
    home.writeText("Projects/MyApp/package.json", "{}");
    // Three, two and one blocks of 4096. The Loose project lies between the two folders of MyApp,
    // so the expected order shows a sort by size across projects, not a grouping by project.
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
    ASSERT_EQ(result.findings.size(), 3u);

    const Finding &modules = result.findings[0];
    EXPECT_EQ(modules.displayName, "MyApp/node_modules");
    EXPECT_EQ(modules.bytes, allocatedBytes(path("Projects/MyApp/node_modules/left-pad/index.js")));
    EXPECT_EQ(modules.detail, "node");
    // The project's path, not that of the build folder. Both folders of MyApp carry it, and both
    // give the same stable key.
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

TEST_F(ScanEngineProjectTest, AProjectFolderThatIsALinkIsNotFollowedAndSaysSo)
{
    // Another disk's folder, reached through ~/src.
    home.writeText("Volumes/disk/code/app/package.json", "{}");
    home.writeFile("Volumes/disk/code/app/node_modules/dep/index.js", 8192);
    // The link is the configured project folder itself. The node_modules behind it holds more
    // bytes than Projects/App/build and would be listed first if the link were followed.
    brimvale::testing::makeLink(path("Volumes/disk/code"), path("src"));
    home.writeFile("Projects/App/build/out.o", 4096);
    const CleanCategory &builds = catalogCategory(CategoryID::buildFolders());

    const ScanEngine plain = engine(files, context({at("Projects", true), at("src", true)}));
    // The same scan runs once on the plain engine and once on the one that shares walks between
    // categories. Both have to leave the link out and give the same warning.
    for (const ScanEngine &scanning : {plain, plain.sharingWalks(CategoryCatalog::all())}) {
        const CategoryResult result = scanning.scan(builds);
        EXPECT_EQ(relativePaths(result.findings), (std::vector<std::string>{"Projects/App/build"}));
        EXPECT_EQ(result.warnings,
                  (std::vector<std::string>{"skip src: is a symbolic link, not followed"}));
    }
    // The only project folder a link: nothing to scan, and the reason why.
    const CategoryResult alone = engine(files, context({at("src", true)})).scan(builds);
    EXPECT_EQ(alone.unavailableReason, "no project folders configured");
    EXPECT_EQ(alone.warnings,
              (std::vector<std::string>{"skip src: is a symbolic link, not followed"}));
}

TEST_F(ScanEngineProjectTest, NoAdmittedProjectRootMakesTheCategoryUnavailable)
{
    home.writeFile("Projects/app/build/x", 4096);
    const CleanCategory &builds = catalogCategory(CategoryID::buildFolders());
    // Also requires that there are no warnings: a root the policy turns down is dropped silently,
    // unlike a link.
    const auto expectUnavailable = [](const CategoryResult &result) {
        EXPECT_EQ(result.unavailableReason, "no project folders configured");
        EXPECT_TRUE(result.findings.empty());
        EXPECT_TRUE(result.warnings.empty());
    };
    // No project folders are configured at all here, while the two cases below configure one that
    // is then refused.
    expectUnavailable(engine().scan(builds));
    // A picked folder inside the project root leaves the root outside the allowed roots.
    expectUnavailable(
        engine(files, context({at("Projects", true)}, at("Projects/app", true))).scan(builds));
    expectUnavailable(engine(files, context({at(".ssh", true)})).scan(builds));

    // Admitted but missing: scanned, and nothing found.
    const CategoryResult missing = engine(files, context({at("Nowhere", true)})).scan(builds);
    EXPECT_FALSE(missing.unavailableReason.has_value());
    EXPECT_TRUE(missing.findings.empty());
}

TEST_F(ScanEngineProjectTest, RuntimesNoDeviceUsesAreOfferedAsTheToolReportsThem)
{
    const auto runner = std::make_shared<FakeCommandRunner>();
    // A has all its fields. C is the largest, but a device uses it, and D does not say it is
    // deletable, so both are left out. E gives its size as text, which counts as 0 bytes and does
    // not drop the entry.
    runner->reply(ToolID::xcrun, runtimesListing, FakeCommandRunner::output(R"({
        "A": {"identifier": "ID-A", "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
              "version": "17.2", "deletable": true, "sizeBytes": 7000000000,
              "mountPath": "/Library/Developer/CoreSimulator/Volumes/iOS_21C62/"},
        "B": {"runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.watchOS-10-0",
              "version": "10.0", "deletable": true, "sizeBytes": 3000000000},
        "C": {"identifier": "ID-C", "runtimeIdentifier": "r.used", "deletable": true,
              "sizeBytes": 9000000000},
        "D": {"identifier": "ID-D", "runtimeIdentifier": "r.kept", "sizeBytes": 8000000000},
        "E": {"identifier": "ID-E", "runtimeIdentifier": "r.text", "deletable": true,
              "sizeBytes": "12", "mountPath": "relative/volume"}
    })"));
    // Devices are grouped by runtimeIdentifier, not by identifier. Of the five runtimes only
    // r.used has an entry, with one device in it.
    runner->reply(ToolID::xcrun, devicesListing,
                  FakeCommandRunner::output(R"({"devices": {"r.used": [{"udid": "U1"}]}})"));

    const CategoryResult result = scanRuntimes(runner);
    EXPECT_FALSE(result.unavailableReason.has_value());
    EXPECT_TRUE(result.warnings.empty());
    std::vector<std::string> seen;
    for (const Finding &finding : result.findings) {
        // The name joins a part of the runtime identifier with the version: the one ending in
        // iOS-17-2 with version 17.2 becomes "iOS 17.2". E has no version, so r.text leaves just
        // "text". The path loses the slash that ends A's mountPath.
        seen.push_back(finding.url.path() + " | " + finding.displayName + " | "
                       + std::to_string(finding.bytes) + " | " + finding.vendorID.value_or("-"));
        EXPECT_EQ(finding.detail, "no simulator uses it");
        EXPECT_EQ(finding.risk, RiskLevel::reviewRecommended);
    }
    // The inventory's order; the identifier the delete command takes, which is the key when
    // the listing gives no "identifier"; no mount path, or one that names no place, is "/".
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            "/Library/Developer/CoreSimulator/Volumes/iOS_21C62 | iOS 17.2 | 7000000000 | ID-A",
            "/ | watchOS 10.0 | 3000000000 | B",
            "/ | text | 0 | ID-E",
        }));
}

TEST_F(ScanEngineProjectTest, ARunnerThatFailsMakesRuntimesUnavailableWithTheErrorsText)
{
    const struct
    {
        // The reason is the error's text after "simctl failed: ", with the value an error carries
        // in brackets and a message in quotes.
        RunError error;
        std::string reason;
    } cases[] = {
        {ProcessError::executableNotFound(ToolID::xcrun),
         "simctl failed: executableNotFound(BrimvaleCore.ToolID.xcrun)"},
        {ProcessError::launchFailed("Exec format error"),
         "simctl failed: launchFailed(\"Exec format error\")"},
        {ProcessError::cancelled(), "simctl failed: cancelled"},
    };
    for (const auto &c : cases) {
        const auto runner = std::make_shared<FakeCommandRunner>();
        // Any xcrun call fails with the same error, so the reason does not depend on which of the
        // two listings fails first.
        runner->failAny(ToolID::xcrun, c.error);
        const CategoryResult result = scanRuntimes(runner);
        EXPECT_EQ(result.unavailableReason, c.reason);
        EXPECT_TRUE(result.findings.empty());
        EXPECT_TRUE(result.warnings.empty());
    }
    // No rule: the tool is not on this machine.
    const CategoryResult missing = scanRuntimes(std::make_shared<FakeCommandRunner>());
    EXPECT_EQ(missing.unavailableReason,
              "simctl failed: executableNotFound(BrimvaleCore.ToolID.xcrun)");
    EXPECT_EQ(scanRuntimes(nullptr).unavailableReason, "no command runner");
}

TEST_F(ScanEngineProjectTest, AStopReachesTheToolRuns)
{
    const auto runner = std::make_shared<FakeCommandRunner>();
    runner->replyToAny(ToolID::xcrun, FakeCommandRunner::output("{}"));
    // Much longer than the 10 seconds allowed below. If the stop did not reach the running
    // commands, the scan would sit out the delay and the time check would fail.
    runner->setDelay(std::chrono::seconds(30));
    const ScanEngine scanner =
        engine(files, context(), ScanCapabilities::directDistribution(), runner);
    // Declared before the thread that uses it. A jthread joins when it is destroyed, and locals go
    // in reverse order, so the thread has ended before the source and the runner are gone.
    std::stop_source stop;
    // Both listings run at once: the stop comes once both have started, or the one that has
    // not would give the other reason, TaskCancelled().
    std::jthread canceller([&] {
        runner->waitForCalls(2);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    // Blocks this thread until both listings are over, so the stop has to come from another one.
    const CategoryResult result =
        scanner.scan(catalogCategory(CategoryID::simulatorRuntimes()), {}, stop.get_token());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // The reason a cancelled command gives, which shows that the stop arrived while the tools were
    // running.
    EXPECT_EQ(result.unavailableReason, "simctl failed: cancelled");
}
