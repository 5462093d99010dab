/*
 * Checks how the JSON listings of simctl become runtimes and devices, and what the inventory built
 * on them reports. The parser tests hand text straight to the static parse functions. The
 * inventory tests go through SimulatorInventory::load with a runner that, in nearly all of them,
 * answers from a script instead of starting a process; they cover the two listings, how their
 * errors rank, and how a stop reaches them. The last tests derive orphaned runtimes and stale
 * device records from a loaded inventory, the stale ones against real folders in a temporary home.
 */
#include "core/inventory/SimulatorInventory.h"

#include "core/inventory/SimctlParser.h"
#include "core/files/LocalFileManager.h"
#include "core/process/ProcessRunner.h"
#include "support/FailingFileManager.h"
#include "support/FakeCommandRunner.h"
#include "support/TempHome.h"

#include <atomic>
#include <cerrno>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace brimvale;
using brimvale::testing::FailingFileManager;
using brimvale::testing::FakeCommandRunner;
using brimvale::testing::TempHome;
using namespace std::chrono_literals;

namespace brimvale {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SimulatorRuntime; in the anonymous namespace below, a failed comparison would not print
// readable fields. The last use is written as a raw tick count since the epoch, and a dash marks
// an absent optional.
void PrintTo(const SimulatorRuntime &r, std::ostream *os)
{
    *os << "{id " << r.id << ", runtimeIdentifier " << r.runtimeIdentifier << ", name '" << r.name
        << "', version " << r.version << ", build " << r.build << ", sizeBytes " << r.sizeBytes
        << ", deletable " << r.isDeletable << ", lastUsedAt "
        << (r.lastUsedAt ? std::to_string(r.lastUsedAt->time_since_epoch().count()) : "-")
        << ", mountPath " << r.mountPath.value_or("-") << "}";
}

// Found by the same lookup as the runtime printer. An absent data path prints as a dash, so a
// device whose path is missing can be told from one with a real path in a failed vector
// comparison.
void PrintTo(const SimDevice &d, std::ostream *os)
{
    *os << "{udid " << d.udid << ", name " << d.name << ", state " << d.state << ", available "
        << d.isAvailable << ", runtime " << d.runtimeIdentifier << ", dataPath "
        << d.dataPath.value_or("-") << "}";
}

} // namespace brimvale

namespace {

// These two lists serve as keys as well as expectations: scripted replies are registered under
// them, and HeldDevicesRunner compares against them to tell the two runs apart. A change to the
// command line that load uses has to be made here too.
const std::vector<std::string> runtimesArguments{"simctl", "runtime", "list", "-j"};
const std::vector<std::string> devicesArguments{"simctl", "list", "devices", "-j"};

// Fields without a parameter, such as version, build, lastUsedAt and mountPath, keep the defaults
// of SimulatorRuntime, so an expectation built here also checks that the parser leaves them alone.
SimulatorRuntime runtime(std::string id, std::string runtimeIdentifier, std::string name,
                         std::int64_t sizeBytes = 0, bool deletable = false)
{
    SimulatorRuntime r;
    r.id = std::move(id);
    r.runtimeIdentifier = std::move(runtimeIdentifier);
    r.name = std::move(name);
    r.sizeBytes = sizeBytes;
    r.isDeletable = deletable;
    return r;
}

// Calendar arithmetic on the system clock, with no local time zone involved: utc(2024, 1, 15, 12,
// 34, 56) is 1705322096 seconds after the epoch. Offsets must be taken off by the caller, so
// 12:34:56+01:30 is written as 11, 4, 56.
std::chrono::sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss)
{
    using namespace std::chrono;
    return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

// The version shown comes from the second argument, never from the digits in the identifier. For
// "com.apple.CoreSimulator.SimRuntime.watchOS-10-0" the last dot piece is "watchOS-10-0", the part
// before the dash is "watchOS", and "10.0 beta" is added after a space.
TEST(SimctlParserTest, DisplayNameTakesTheLastDotPieceUpToItsFirstDash)
{
    struct Case
    {
        std::string identifier, version, expected;
    };
    const std::vector<Case> cases{
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "17.2", "iOS 17.2"},
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "", "iOS"},
        {"com.apple.CoreSimulator.SimRuntime.watchOS-10-0", "10.0 beta", "watchOS 10.0 beta"},
        {"visionOS", "", "visionOS"},
        {"visionOS", "1.0", "visionOS 1.0"},
        {"", "17.2", " 17.2"},
        {"com.apple.tvOS", "", "tvOS"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SimctlParser::displayName(c.identifier, c.version), c.expected)
            << c.identifier << " / " << c.version;
}

// Table test with one runtime member per case. A field of the wrong type is expected to fall back
// to its default without costing the runtime; a missing or non-text runtimeIdentifier costs the
// whole member.
TEST(SimctlParserTest, RuntimeMembersByTheirFieldRules)
{
    // What a member with nothing but its runtimeIdentifier must give: the id is the member's key
    // "ID", and the name is plain "iOS" because no version was supplied.
    const SimulatorRuntime base =
        runtime("ID", "com.apple.CoreSimulator.SimRuntime.iOS-17-2", "iOS");
    // Applies one change to a copy of base, so a case states just its difference and base stays
    // intact for the others. The optional return type matches Case::expected.
    const auto with = [&](auto change) {
        SimulatorRuntime r = base;
        change(r);
        return std::optional<SimulatorRuntime>(r);
    };
    // Out-of-range sizes are expected to stop at these limits and not wrap. For instance
    // 18446744073709551615 must become 9223372036854775807, where a plain conversion to a signed
    // 64-bit integer would give -1.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    // The required field, put first in each case that should survive; the cases then append
    // further fields with a leading comma.
    const std::string rid = R"("runtimeIdentifier":"com.apple.CoreSimulator.SimRuntime.iOS-17-2")";

    struct Case
    {
        std::string member; // the value of the member "ID"
        // No value means that the member is left out of the parsed list, not that parsing reports
        // an error.
        std::optional<SimulatorRuntime> expected;
    };
    const std::vector<Case> cases{
        // Shapes and required fields.
        {"42", std::nullopt},
        {"[1,2]", std::nullopt},
        {R"({"identifier":"X"})", std::nullopt},
        {R"({"runtimeIdentifier":17})", std::nullopt},
        {"{" + rid + "}", base},
        {"{" + rid + R"(,"identifier":"ABC-1"})",
         with([](SimulatorRuntime &r) { r.id = "ABC-1"; })},
        {"{" + rid + R"(,"identifier":5})", base},
        {"{" + rid + R"(,"version":"17.2","build":"21C62"})", with([](SimulatorRuntime &r) {
             // A text version also feeds the display name, so version and name have to change
             // together. In the following case the version is the number 17.2, which is ignored,
             // and the name stays "iOS".
             r.version = "17.2";
             r.build = "21C62";
             r.name = "iOS 17.2";
         })},
        {"{" + rid + R"(,"version":17.2,"build":null})", base},
        // sizeBytes: any number as a signed 64-bit integer, a Boolean as 0 or 1.
        {"{" + rid + R"(,"sizeBytes":8123456789})",
         with([](SimulatorRuntime &r) { r.sizeBytes = 8123456789; })},
        {"{" + rid + R"(,"sizeBytes":"8123456789"})", base},
        {"{" + rid + R"(,"sizeBytes":true})", with([](SimulatorRuntime &r) { r.sizeBytes = 1; })},
        {"{" + rid + R"(,"sizeBytes":1.9})", with([](SimulatorRuntime &r) { r.sizeBytes = 1; })},
        {"{" + rid + R"(,"sizeBytes":-1.9})", with([](SimulatorRuntime &r) { r.sizeBytes = -1; })},
        {"{" + rid + R"(,"sizeBytes":-5})", with([](SimulatorRuntime &r) { r.sizeBytes = -5; })},
        {"{" + rid + R"(,"sizeBytes":1e30})",
         with([&](SimulatorRuntime &r) { r.sizeBytes = largest; })},
        {"{" + rid + R"(,"sizeBytes":-1e30})",
         with([&](SimulatorRuntime &r) { r.sizeBytes = smallest; })},
        {"{" + rid + R"(,"sizeBytes":18446744073709551615})",
         with([&](SimulatorRuntime &r) { r.sizeBytes = largest; })},
        {"{" + rid + R"(,"sizeBytes":9223372036854775807})",
         with([&](SimulatorRuntime &r) { r.sizeBytes = largest; })},
        {"{" + rid + R"(,"sizeBytes":-9223372036854775808})",
         with([&](SimulatorRuntime &r) { r.sizeBytes = smallest; })},
        // deletable: a Boolean or exactly 0 or 1.
        {"{" + rid + R"(,"deletable":true})",
         with([](SimulatorRuntime &r) { r.isDeletable = true; })},
        {"{" + rid + R"(,"deletable":1})", with([](SimulatorRuntime &r) { r.isDeletable = true; })},
        {"{" + rid + R"(,"deletable":1.0})",
         with([](SimulatorRuntime &r) { r.isDeletable = true; })},
        {"{" + rid + R"(,"deletable":0})", base},
        {"{" + rid + R"(,"deletable":2})", base},
        {"{" + rid + R"(,"deletable":"true"})", base},
        // lastUsedAt: an internet date-time with whole seconds and a zone.
        {"{" + rid + R"(,"lastUsedAt":"2024-01-15T12:34:56Z"})",
         with([](SimulatorRuntime &r) { r.lastUsedAt = utc(2024, 1, 15, 12, 34, 56); })},
        {"{" + rid + R"(,"lastUsedAt":"2024-01-15T12:34:56+01:30"})",
         with([](SimulatorRuntime &r) { r.lastUsedAt = utc(2024, 1, 15, 11, 4, 56); })},
        {"{" + rid + R"(,"lastUsedAt":"2024-01-15T12:34:56.123Z"})", base},
        {"{" + rid + R"(,"lastUsedAt":"2024-01-15T12:34:56"})", base},
        {"{" + rid + R"(,"lastUsedAt":"2024-02-30T12:34:56Z"})", base},
        {"{" + rid + R"(,"lastUsedAt":1705322096})", base},
        // mountPath: a text or nothing.
        {"{" + rid + R"(,"mountPath":"/Library/Developer/CoreSimulator/Volumes/iOS_21C62"})",
         with([](SimulatorRuntime &r) {
             r.mountPath = "/Library/Developer/CoreSimulator/Volumes/iOS_21C62";
         })},
        {"{" + rid + R"(,"mountPath":false})", base},
    };
    for (const Case &c : cases) {
        // The case text becomes the value of a one-member document, which is why the result can
        // hold one runtime at most.
        const std::vector<SimulatorRuntime> parsed =
            SimctlParser::parseRuntimes(R"({"ID":)" + c.member + "}");
        if (c.expected) {
            // Has to be an ASSERT, since parsed[0] below would read past the end of an empty
            // vector. It also ends the whole table at the first case with a wrong count.
            ASSERT_EQ(parsed.size(), 1u) << c.member;
            EXPECT_EQ(parsed[0], *c.expected) << c.member;
        } else {
            EXPECT_TRUE(parsed.empty()) << c.member;
        }
    }
}

// Sizes 10, 30, 20 and -1 must come back as B, D, A, E: a negative size is kept as it is and sorts
// last. C is a number, not an object, and disappears without harming its neighbours.
TEST(SimctlParserTest, RuntimesLargestFirstAndBadDocumentsEmpty)
{
    const std::string listing = R"({
        "A": {"runtimeIdentifier":"r.a", "sizeBytes": 10},
        "B": {"runtimeIdentifier":"r.b", "sizeBytes": 30},
        "C": 7,
        "D": {"runtimeIdentifier":"r.d", "sizeBytes": 20},
        "E": {"runtimeIdentifier":"r.e", "sizeBytes": -1}
    })";
    std::vector<std::string> order;
    for (const SimulatorRuntime &r : SimctlParser::parseRuntimes(listing))
        order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "D", "A", "E"}));

    // Wrong top-level types, a document cut off inside a text, and a byte that is not valid UTF-8
    // all lead to an empty list instead of an exception or a partial result.
    for (const std::string bad :
         {"", "{}", "[]", "null", "\"text\"", R"({"A":{"runtimeIdentifier":"r)",
          "{\"A\":{\"runtimeIdentifier\":\"\xff\"}}"})
        EXPECT_TRUE(SimctlParser::parseRuntimes(bad).empty()) << bad;
}

// Devices take their runtimeIdentifier from the key of the group they stand in, not from a field
// of their own. The vectors are compared whole, so the order of the devices is checked as well.
TEST(SimctlParserTest, DeviceGroupsAndFields)
{
    // Fills the struct by position, so the argument order must follow the order in which SimDevice
    // declares its members. Two neighbouring text fields swapped there would still compile.
    const auto device = [](std::string udid, std::string name, std::string state, bool available,
                           std::string runtimeIdentifier, std::optional<std::string> dataPath) {
        return SimDevice{std::move(udid),
                         std::move(name),
                         std::move(state),
                         available,
                         std::move(runtimeIdentifier),
                         std::move(dataPath)};
    };
    struct Case
    {
        std::string listing;
        std::vector<SimDevice> expected;
    };
    // isAvailable takes a Boolean or the numbers 0 and 1; the text "no" is neither and leaves the
    // default, true. Losses come in two sizes: {"udid":7} drops one device, whereas a bare 5
    // beside U1 drops U1 too, and group "r.b" still delivers U2.
    const std::vector<Case> cases{
        {"", {}},
        {"{}", {}},
        {"[]", {}},
        {R"({"devices":[]})", {}},
        {R"({"devices":{}})", {}},
        {R"({"devices":{"r.a":[{"udid":"U1")", {}}, // cut short
        {R"({"devices":{"r.a":[{"udid":"U1","name":"iPhone 15","state":"Booted",
                "isAvailable":false,"dataPath":"/d/U1/data"}]}})",
         {device("U1", "iPhone 15", "Booted", false, "r.a", "/d/U1/data")}},
        // Defaults: named by the udid, state "Unknown", available, no data path.
        {R"({"devices":{"r.a":[{"udid":"U1"}]}})",
         {device("U1", "U1", "Unknown", true, "r.a", {})}},
        {R"({"devices":{"r.a":[{"udid":"U1","name":3,"state":null,"isAvailable":"no",
                "dataPath":["x"]}]}})",
         {device("U1", "U1", "Unknown", true, "r.a", {})}},
        {R"({"devices":{"r.a":[{"udid":"U1","isAvailable":0},{"udid":"U2","isAvailable":1}]}})",
         {device("U1", "U1", "Unknown", false, "r.a", {}),
          device("U2", "U2", "Unknown", true, "r.a", {})}},
        // A device without a text udid is left out, the rest of its group stays, in order.
        {R"({"devices":{"r.a":[{"udid":"U2"},{"name":"x"},{"udid":7},{"udid":"U1"}]}})",
         {device("U2", "U2", "Unknown", true, "r.a", {}),
          device("U1", "U1", "Unknown", true, "r.a", {})}},
        // One element that is no object drops its whole group; other groups stay.
        {R"({"devices":{"r.a":[{"udid":"U1"},5],"r.b":[{"udid":"U2"}],"r.c":{"udid":"U3"},
                "r.d":[]}})",
         {device("U2", "U2", "Unknown", true, "r.b", {})}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SimctlParser::parseDevices(c.listing), c.expected) << c.listing;
}

// The inventory read from recorded listings.
class SimulatorInventoryTest : public ::testing::Test
{
protected:
    // Both replies must be registered before load runs, since load asks for both listings. The raw
    // Result is returned so that a test can look at failures as well.
    Result<SimulatorInventory, RunError> loadWith(ProcessResult runtimes, ProcessResult devices)
    {
        fake.reply(ToolID::xcrun, runtimesArguments, std::move(runtimes))
            .reply(ToolID::xcrun, devicesArguments, std::move(devices));
        return SimulatorInventory::load(fake);
    }
    // For tests that need a successful load. It uses EXPECT because the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    SimulatorInventory loaded(const std::string &runtimes, const std::string &devices)
    {
        auto result =
            loadWith(FakeCommandRunner::output(runtimes), FakeCommandRunner::output(devices));
        EXPECT_TRUE(result.ok());
        return std::move(result).value();
    }

    // GoogleTest builds a new fixture for each test, so replies and recorded calls do not carry
    // over from one test to the next.
    FakeCommandRunner fake;
};

TEST_F(SimulatorInventoryTest, RunsBothListingsWithTheShortRunForm)
{
    const SimulatorInventory inventory =
        loaded(R"({"A":{"runtimeIdentifier":"r.a"}})", R"({"devices":{"r.a":[{"udid":"U1"}]}})");
    EXPECT_EQ(inventory.runtimes().size(), 1u);
    EXPECT_EQ(inventory.devices().size(), 1u);

    // The two listings may overlap, so the order in which the calls were recorded is not fixed.
    // Sorting by arguments settles it: "list" comes before "runtime", which puts the devices call
    // first.
    std::vector<FakeCommandRunner::Call> calls = fake.calls();
    std::sort(calls.begin(), calls.end(),
              [](const auto &a, const auto &b) { return a.arguments < b.arguments; });
    EXPECT_EQ(calls,
              (std::vector<FakeCommandRunner::Call>{
                  {ToolID::xcrun, devicesArguments, std::nullopt, 60},
                  {ToolID::xcrun, runtimesArguments, std::nullopt, 60},
              }));
}

// A tool that ran but ended badly is still a result and not a RunError, so whatever it printed
// goes to the parser.
TEST_F(SimulatorInventoryTest, FailedOrTimedOutListingsStillCountWithWhatTheyPrinted)
{
    // The text breaks off inside a string, so it parses to no runtimes at all, while the complete
    // devices listing still gives U1.
    ProcessResult halfDocument = FakeCommandRunner::output(R"({"A":{"runtimeIdentifier":"r)", 15);
    halfDocument.timedOut = true;
    const auto result = loadWith(halfDocument,
                                 FakeCommandRunner::output(R"({"devices":{"r.a":[{"udid":"U1"}]}})",
                                                           72, "simctl: unhappy\n"));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().runtimes().empty());
    ASSERT_EQ(result.value().devices().size(), 1u);
    EXPECT_EQ(result.value().devices()[0].udid, "U1");
}

// If both listings fail, the runtimes error wins whatever its kind: a launch failure beats a
// cancelled devices run, and a cancelled runtimes run beats a devices tool that was not found.
TEST_F(SimulatorInventoryTest, RunErrorsPassUnchangedTheRuntimesErrorFirst)
{
    struct Case
    {
        // Without an error the listing answers with an empty JSON object, so the other listing
        // alone decides the outcome.
        std::optional<RunError> runtimesError, devicesError;
        RunError expected;
        std::string text;
    };
    const ProcessError notFound = ProcessError::executableNotFound(ToolID::xcrun);
    const ProcessError denied = ProcessError::notPermitted(SubprocessDenialReason::appIsSandboxed);
    const ProcessError launch = ProcessError::launchFailed("Exec format error");
    const std::vector<Case> cases{
        {notFound, std::nullopt, notFound, "executableNotFound(BrimvaleCore.ToolID.xcrun)"},
        {std::nullopt, denied, denied,
         "notPermitted(BrimvaleCore.SubprocessDenialReason.appIsSandboxed)"},
        {launch, ProcessError::cancelled(), launch, "launchFailed(\"Exec format error\")"},
        {ProcessError::cancelled(), notFound, ProcessError::cancelled(), "cancelled"},
    };
    for (const Case &c : cases) {
        // A new runner per case, used instead of the fixture's, keeps the replies and failures of
        // earlier cases from answering this one.
        FakeCommandRunner runner;
        const ProcessResult empty = FakeCommandRunner::output("{}");
        if (c.runtimesError)
            runner.fail(ToolID::xcrun, runtimesArguments, *c.runtimesError);
        else
            runner.reply(ToolID::xcrun, runtimesArguments, empty);
        if (c.devicesError)
            runner.fail(ToolID::xcrun, devicesArguments, *c.devicesError);
        else
            runner.reply(ToolID::xcrun, devicesArguments, empty);

        const auto result = SimulatorInventory::load(runner);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error(), c.expected) << c.text;
        EXPECT_EQ(describe(result.error()), c.text);
    }
}

TEST_F(SimulatorInventoryTest, ARealRunnerWithoutTheToolReportsItNotFound)
{
    // The one test that uses the real runner. Its expectation presumes that this runner cannot
    // find xcrun on the machine running the tests.
    const ProcessRunner runner(ProcessCapability{true, std::nullopt});
    const auto result = SimulatorInventory::load(runner);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(describe(result.error()), "executableNotFound(BrimvaleCore.ToolID.xcrun)");
}

// Answers the runtimes listing with an error at once and holds the devices listing until its
// stop is requested, noting when that run is over.
class HeldDevicesRunner final : public CommandExecuting
{
public:
    // Mutable because execute is const, and atomic because they are written in the devices run and
    // read by the test, which may be on different threads.
    mutable std::atomic<bool> devicesStopped{false};
    // Set last, after the pause in execute. A load that requested the stop but returned without
    // waiting would very likely leave this false when the test looks at it.
    mutable std::atomic<bool> devicesOver{false};

protected:
    Result<ProcessResult, RunError> execute(ToolID, const std::vector<std::string> &arguments,
                                            const std::optional<Location> &, double,
                                            std::stop_token stop) const override
    {
        using R = Result<ProcessResult, RunError>;
        // Both runs enter the same function and are told apart by their arguments. They must
        // overlap: if the devices run began only after this one ended, the wait below would use up
        // its 5 seconds and the time check in the test would fail.
        if (arguments == runtimesArguments) {
            // Let the devices run get going first.
            std::unique_lock lock(m_lock);
            // The predicate covers the case where the devices run has already signalled, since a
            // notification with nobody waiting is lost. The time limit keeps a missing devices run
            // from hanging the test.
            m_started.wait_for(lock, 5s, [&] { return m_devicesStarted; });
            return R::failure(ProcessError::launchFailed("Resource temporarily unavailable"));
        }
        {
            // The lock is given up before the long hold below. Kept any longer, it would stop the
            // runtimes run from waking, because its wait has to take the same mutex again.
            std::lock_guard guard(m_lock);
            m_devicesStarted = true;
        }
        m_started.notify_all();
        std::mutex idle;
        std::unique_lock lock(idle);
        // The predicate is never true, so the wait ends with a stop request or after 10 seconds.
        // condition_variable_any is needed because std::condition_variable has no wait that takes
        // a stop token; the local mutex is there because the wait demands a lock.
        std::condition_variable_any().wait_for(lock, stop, 10s, [] { return false; });
        // Tells the two endings apart: the flag stays false if the hold merely ran out.
        devicesStopped = stop.stop_requested();
        std::this_thread::sleep_for(20ms); // a tool takes a moment to end
        devicesOver = true;
        // The stopped run reports an error of its own, which load must not prefer over the
        // runtimes error that caused the stop.
        return R::failure(ProcessError::cancelled());
    }

private:
    // Guards m_devicesStarted, which the runtimes run reads in its wait predicate and the devices
    // run sets.
    mutable std::mutex m_lock;
    mutable std::condition_variable m_started;
    mutable bool m_devicesStarted = false;
};

TEST_F(SimulatorInventoryTest, AFailedRuntimesRunStopsTheDevicesRunAndWaitsForIt)
{
    HeldDevicesRunner runner;
    const auto begun = std::chrono::steady_clock::now();
    const auto result = SimulatorInventory::load(runner);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(describe(result.error()), "launchFailed(\"Resource temporarily unavailable\")");
    EXPECT_TRUE(runner.devicesStopped);
    EXPECT_TRUE(runner.devicesOver) << "load returned while the devices run was still going";
    // The expected path takes little more than the 20 ms pause. Reaching 5 seconds means that the
    // runs did not overlap or that the stop did not cut the 10 second hold short.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
}

TEST_F(SimulatorInventoryTest, TheCallersStopEndsBothRuns)
{
    // The scripted answers are valid, so if the stop were ignored load would succeed after the
    // delay and the check for failure would notice.
    fake.replyToAny(ToolID::xcrun, FakeCommandRunner::output("{}"));
    // Longer than the 5 seconds allowed for the result below, so a run that sits out its delay
    // cannot pass as one that was stopped.
    fake.setDelay(10s);
    std::stop_source stop;
    // The async policy matters: a deferred task would not start until get, and no calls would
    // arrive to wait for. The lambda holds references, so fake and stop must outlive the task; the
    // future's destructor waits for it even when an ASSERT leaves early.
    auto pending = std::async(std::launch::async,
                              [&] { return SimulatorInventory::load(fake, stop.get_token()); });
    // Both runs have to be under way before the stop, otherwise this could turn into the early
    // case tested below, which expects a different error.
    ASSERT_TRUE(fake.waitForCalls(2));
    stop.request_stop();
    ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
    const auto result = pending.get();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), RunError(ProcessError::cancelled()));

    // A stop requested before load begins is reported as TaskCancelled, whereas one that
    // interrupts running tools is reported as ProcessError::cancelled.
    std::stop_source before;
    before.request_stop();
    const auto early = SimulatorInventory::load(fake, before.get_token());
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error(), RunError(TaskCancelled{}));
}

// Orphans keep the largest-first order of the runtimes: 9000, 7000, 6000, 4000, and then "small",
// whose size is a text and counts as 0.
TEST_F(SimulatorInventoryTest, OrphanedRuntimesAreDeletableAndUnused)
{
    const SimulatorInventory inventory = loaded(
        R"({
            "big":    {"identifier":"ID-BIG", "runtimeIdentifier":"r.big", "deletable":true,
                       "sizeBytes":9000, "version":"17.2",
                       "runtimeIdentifier":"com.apple.CoreSimulator.SimRuntime.iOS-17-2"},
            "used":   {"runtimeIdentifier":"r.used", "deletable":true, "sizeBytes":8000},
            "ghost":  {"runtimeIdentifier":"r.ghost", "deletable":true, "sizeBytes":7000},
            "case":   {"runtimeIdentifier":"r.Case", "deletable":true, "sizeBytes":6000},
            "keep":   {"runtimeIdentifier":"r.keep", "sizeBytes":5000},
            "dropped":{"runtimeIdentifier":"r.dropped", "deletable":1, "sizeBytes":4000},
            "small":  {"runtimeIdentifier":"r.small", "deletable":true, "sizeBytes":"3000"}
        })",
        R"({"devices":{
            "r.used":  [{"udid":"U1", "state":"Shutdown", "isAvailable":false}],
            "r.case":  [{"udid":"U2"}],
            "r.dropped": [{"udid":"U3"}, "not a device"]
        }})");

    std::vector<std::string> ids;
    for (const SimulatorRuntime &r : inventory.orphanedRuntimes())
        ids.push_back(r.id);
    // An unavailable device still uses its runtime; a group key in another letter case does
    // not; a group dropped for a bad element leaves its runtime unused; a runtime without
    // "deletable" is never orphaned.
    EXPECT_EQ(ids, (std::vector<std::string>{"ID-BIG", "ghost", "case", "dropped", "small"}));
    // "big" carries runtimeIdentifier twice. The name can come only from the second one, so the
    // later duplicate is the one that counts.
    EXPECT_EQ(inventory.orphanedRuntimes()[0].name, "iOS 17.2");
    EXPECT_EQ(inventory.orphanedRuntimes()[4].sizeBytes, 0);

    // Index 1 follows from the sizes, 8000 being second to 9000. The lookup goes by
    // runtimeIdentifier "r.used", not by the id "used".
    const auto used = inventory.runtimes()[1];
    ASSERT_EQ(used.id, "used");
    ASSERT_EQ(inventory.devices(used).size(), 1u);
    EXPECT_EQ(inventory.devices(used)[0].udid, "U1");
}

// A record is judged by the folder that holds its data folder, not by the data folder itself:
// NODATA has no data folder and is still not stale. A booted device is left out whatever the
// letter case of its state, as are devices with no data path or a relative one.
TEST(SimulatorInventoryStaleTest, RecordsWhoseFolderIsGone)
{
    TempHome home;
    const std::string devices = home.makeFolder("Devices");
    home.makeFolder("Devices/PRESENT/data");
    home.makeFolder("Devices/NODATA");
    home.writeFile("Devices/AFILE", 1);

    // The raw string is closed and reopened around each folder path. The path goes in without JSON
    // escaping, so it must not contain quotes or backslashes.
    const std::string listing = R"({"devices":{"r.a":[
        {"udid":"PRESENT", "name":"b-present", "dataPath":")"
        + devices + R"(/PRESENT/data"},
        {"udid":"NODATA",  "name":"b-nodata",  "dataPath":")"
        + devices + R"(/NODATA/data"},
        {"udid":"GONE1",   "name":"zeta",      "dataPath":")"
        + devices + R"(/GONE1/data"},
        {"udid":"BOOTED",  "name":"booted",    "state":"bOOTed",
                                               "dataPath":")"
        + devices + R"(/BOOTED/data"},
        {"udid":"NOPATH",  "name":"nopath"},
        {"udid":"EMPTY",   "name":"empty",     "dataPath":""},
        {"udid":"RELATIVE","name":"relative",  "dataPath":"GONE/data"},
        {"udid":"UNDERFILE","name":"Zulu",     "dataPath":")"
        + devices + R"(/AFILE/X/data"},
        {"udid":"GONE2",   "name":"zeta",      "dataPath":")"
        + devices + R"(/GONE2/data/"}
    ]}})";
    FakeCommandRunner fake;
    fake.reply(ToolID::xcrun, runtimesArguments, FakeCommandRunner::output("{}"))
        .reply(ToolID::xcrun, devicesArguments, FakeCommandRunner::output(listing));
    const auto loaded = SimulatorInventory::load(fake);
    ASSERT_TRUE(loaded.ok());
    const SimulatorInventory &inventory = loaded.value();

    // Looks at the real temporary folders. UNDERFILE is missing because its parent AFILE is a
    // plain file; GONE2 shows that a trailing slash on the data path does not change which folder
    // is meant.
    LocalFileManager files;
    // Upper-case names before lower-case; equal names keep the devices' order.
    EXPECT_EQ(inventory.staleRecords(files),
              (std::vector<StaleSimulatorRecord>{
                  {"UNDERFILE", "Zulu", "r.a", devices + "/AFILE/X"},
                  {"GONE1", "zeta", "r.a", devices + "/GONE1"},
                  {"GONE2", "zeta", "r.a", devices + "/GONE2"},
              }));

    // Only a folder the file system says is not there is missing; one that cannot be
    // examined is not, since a stale record is offered for deletion.
    const std::vector<std::pair<int, bool>> errors{
        {ENOENT, true}, {ENOTDIR, true}, {EACCES, false}, {EIO, false}, {ELOOP, false}};
    for (const auto &[code, stale] : errors) {
        // Wraps the real manager and fails the attributes query for PRESENT alone. The other three
        // records are therefore still found by looking at the disk and stay in the expected list
        // for each code.
        FailingFileManager failing(files);
        failing.fail(FailingFileManager::Operation::attributes, code,
                     Location::fromPath(devices + "/PRESENT"));
        std::vector<std::string> udids;
        for (const StaleSimulatorRecord &record : inventory.staleRecords(failing))
            udids.push_back(record.id());
        std::vector<std::string> expected{"UNDERFILE", "GONE1", "GONE2"};
        // PRESENT is named "b-present", which sorts after "Zulu" and before "zeta" by character
        // code, hence position 1.
        if (stale)
            expected.insert(expected.begin() + 1, "PRESENT");
        EXPECT_EQ(udids, expected) << code;
    }
}

} // namespace
