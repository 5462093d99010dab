/*
 * Checks how the text printed by tmutil's snapshot listing becomes a report that is either none,
 * present with a list of snapshots, or unavailable with a reason. The parser tests turn listings
 * straight into reports, and the checker tests put a scripted or real command runner in front of
 * that step to cover failed runs. Dates in snapshot names are local time, so tests that compare
 * them fix the time zone first and keep it for their whole scope.
 */
#include "core/inventory/NullSnapshotChecker.h"
#include "core/inventory/SnapshotParser.h"
#include "core/inventory/TmutilSnapshotChecker.h"
#include "core/process/ProcessRunner.h"
#include "support/FakeCommandRunner.h"
#include "support/ZoneOverride.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace brimvale;
using brimvale::testing::FakeCommandRunner;
using brimvale::testing::ZoneOverride;

namespace brimvale {

// Has to be in the namespace of SnapshotReport for GoogleTest to find it. Each of the three states
// prints differently, so an empty present report shows as "present()" and is not mistaken for
// "none".
void PrintTo(const SnapshotReport &report, std::ostream *os)
{
    if (const auto *unavailable = std::get_if<SnapshotReport::Unavailable>(&report.value)) {
        *os << "unavailable(" << unavailable->reason << ")";
        return;
    }
    if (std::holds_alternative<SnapshotReport::None>(report.value)) {
        *os << "none";
        return;
    }
    *os << "present(";
    for (const LocalSnapshot &s : report.snapshots())
        *os << "[" << s.name << " @"
            << (s.date ? std::to_string(s.date->time_since_epoch().count()) : "-") << "]";
    *os << ")";
}

} // namespace brimvale

namespace {

using std::chrono::sys_seconds;

// Gives expected instants in UTC whatever zone is in force, which is what lets the tests compare
// them with dates parsed as local time.
sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss)
{
    using namespace std::chrono;
    return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

// Leaving out the date states that the name should yield none, which is an expectation of its own
// and not a gap in the test.
LocalSnapshot snapshot(std::string name, std::optional<sys_seconds> date = std::nullopt)
{
    return LocalSnapshot{std::move(name), date};
}

TEST(SnapshotParserTest, ListingsIntoReports)
{
    // With local time equal to UTC, the digits in a name can be compared directly with utc():
    // 123456 on 2024-01-15 is 12:34:56.
    const ZoneOverride zone("UTC0");
    const std::string first = "com.apple.TimeMachine.2024-01-15-123456.local";
    const std::string second = "com.apple.TimeMachine.2024-02-29-000001.local";
    struct Case
    {
        std::string listing;
        SnapshotReport expected;
    };
    // The heading is recognised in either letter case and blank lines are skipped; names lose the
    // white space around them. The date pattern may start anywhere in a name: in
    // "12024-01-02-0304051" it first fits at the second character, and the final 1 is left over.
    const std::vector<Case> cases{
        {"", SnapshotReport::none()},
        {"Snapshots for disk /:\n", SnapshotReport::none()},
        {"\n   \n\t\nSNAPSHOTS FOR DISK /:\n \n", SnapshotReport::none()},
        {"Snapshots for disk /:\n" + first + "\n\n  \t" + second + "  \n",
         SnapshotReport::present({snapshot(first, utc(2024, 1, 15, 12, 34, 56)),
                                  snapshot(second, utc(2024, 2, 29, 0, 0, 1))})},
        // No trailing line feed; a line that holds no date still names a snapshot.
        {"Snapshots for volume group containing disk /:\nmy-snapshot",
         SnapshotReport::present({snapshot("my-snapshot")})},
        // Impossible dates in the pattern give no date.
        {"x.2024-13-01-120000", SnapshotReport::present({snapshot("x.2024-13-01-120000")})},
        {"x.2023-02-29-120000", SnapshotReport::present({snapshot("x.2023-02-29-120000")})},
        {"x.2024-01-01-240000", SnapshotReport::present({snapshot("x.2024-01-01-240000")})},
        {"x.2024-01-01-126000", SnapshotReport::present({snapshot("x.2024-01-01-126000")})},
        {"x.2024-1-01-120000", SnapshotReport::present({snapshot("x.2024-1-01-120000")})},
        // Only the first occurrence counts, even when it is the impossible one.
        {"a.2024-01-02-030405.b.2025-06-07-080910",
         SnapshotReport::present(
             {snapshot("a.2024-01-02-030405.b.2025-06-07-080910", utc(2024, 1, 2, 3, 4, 5))})},
        {"a.2024-02-30-030405.b.2025-06-07-080910",
         SnapshotReport::present({snapshot("a.2024-02-30-030405.b.2025-06-07-080910")})},
        // A longer digit run still holds the pattern where it first fits.
        {"12024-01-02-0304051",
         SnapshotReport::present({snapshot("12024-01-02-0304051", utc(2024, 1, 2, 3, 4, 5))})},
        {"2024-01-02-0304051",
         SnapshotReport::present({snapshot("2024-01-02-0304051", utc(2024, 1, 2, 3, 4, 5))})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnapshotParser::parse(c.listing), c.expected) << c.listing;
}

TEST(SnapshotParserTest, DatesAreLocalTime)
{
    // A POSIX zone rule counts offsets west of Greenwich, so CET-1 is one hour ahead of UTC.
    // Summer time adds another hour from the last Sunday in March to the last Sunday in October.
    // The same 12:34:56 is therefore 11:34:56 UTC in January and 10:34:56 UTC in July.
    const ZoneOverride zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const SnapshotReport report =
        SnapshotParser::parse("com.apple.TimeMachine.2024-01-15-123456.local\n"
                              "com.apple.TimeMachine.2024-07-15-123456.local\n");
    ASSERT_EQ(report.snapshots().size(), 2u);
    EXPECT_EQ(report.snapshots()[0].date, utc(2024, 1, 15, 11, 34, 56));
    EXPECT_EQ(report.snapshots()[1].date, utc(2024, 7, 15, 10, 34, 56));
}

TEST(SnapshotReportTest, WarnsOnlyWithSnapshots)
{
    const SnapshotReport some = SnapshotReport::present({snapshot("a"), snapshot("b")});
    EXPECT_TRUE(some.shouldWarn());
    EXPECT_EQ(some.snapshots().size(), 2u);
    EXPECT_EQ(some.snapshots()[1].id(), "b");
    // A present report with an empty list stays as quiet as the other two states, so the warning
    // depends on the snapshots and not on the state alone.
    for (const SnapshotReport &quiet :
         {SnapshotReport::present({}), SnapshotReport::none(), SnapshotReport::unavailable("x")}) {
        EXPECT_FALSE(quiet.shouldWarn());
        EXPECT_TRUE(quiet.snapshots().empty());
    }
    // Equality takes in the date as well as the name, and below it the reason text; the
    // comparisons in the other tests rely on this.
    EXPECT_NE(SnapshotReport::present({snapshot("a")}),
              SnapshotReport::present({snapshot("a", utc(2024, 1, 1, 0, 0, 0))}));
    EXPECT_NE(SnapshotReport::unavailable("x"), SnapshotReport::unavailable("y"));
}

TEST(TmutilSnapshotCheckerTest, RecordedRunsIntoReports)
{
    const ZoneOverride zone("UTC0");
    const std::vector<std::string> arguments{"listlocalsnapshots", "/"};
    // Wraps a finished process as a successful reply: the command ran, even if it exited badly or
    // timed out. Runs that could not be carried out use Reply::failure instead.
    const auto finished = [](std::string stdout, int exitCode, std::string stderr,
                             bool timedOut = false) {
        ProcessResult result =
            FakeCommandRunner::output(std::move(stdout), exitCode, std::move(stderr));
        result.timedOut = timedOut;
        return FakeCommandRunner::Reply::success(result);
    };
    const std::string listing =
        "Snapshots for disk /:\ncom.apple.TimeMachine.2024-01-15-123456.local\n";
    struct Case
    {
        FakeCommandRunner::Reply reply;
        SnapshotReport expected;
    };
    // The reason is the error output word for word, line feed included, or "tmutil exited" and the
    // code when there was none. On success the error output is ignored. A listing that came with a
    // failure is never parsed.
    const std::vector<Case> cases{
        {finished("Snapshots for disk /:\n", 0, ""), SnapshotReport::none()},
        {finished(listing, 0, "ignored\n"),
         SnapshotReport::present({snapshot("com.apple.TimeMachine.2024-01-15-123456.local",
                                           utc(2024, 1, 15, 12, 34, 56))})},
        // A time-out is a failure even with exit code 0 and a listing on the way.
        {finished(listing, 0, "", true), SnapshotReport::unavailable("tmutil exited 0")},
        {finished(listing, 15, "", true), SnapshotReport::unavailable("tmutil exited 15")},
        {finished("", 1, "Error: not a volume\n"),
         SnapshotReport::unavailable("Error: not a volume\n")},
        {finished(listing, 1, ""), SnapshotReport::unavailable("tmutil exited 1")},
        {finished("", -3, ""), SnapshotReport::unavailable("tmutil exited -3")},
        {FakeCommandRunner::Reply::failure(
             ProcessError::notPermitted(SubprocessDenialReason::appIsSandboxed)),
         SnapshotReport::unavailable(
             "notPermitted(BrimvaleCore.SubprocessDenialReason.appIsSandboxed)")},
        {FakeCommandRunner::Reply::failure(ProcessError::cancelled()),
         SnapshotReport::unavailable("cancelled")},
    };
    for (const Case &c : cases) {
        // The checker takes a shared pointer, and the test keeps its own so that it can read the
        // recorded calls afterwards.
        auto fake = std::make_shared<FakeCommandRunner>();
        fake->replies(ToolID::tmutil, arguments, {c.reply});
        const TmutilSnapshotChecker checker(fake);
        EXPECT_EQ(checker.listLocalSnapshots(), c.expected);
        // Comparing the whole list also shows that a failed run is not tried again.
        EXPECT_EQ(
            fake->calls(),
            (std::vector<FakeCommandRunner::Call>{{ToolID::tmutil, arguments, std::nullopt, 30}}));
    }
}

// The first expectation holds only on a machine where tmutil cannot be found.
TEST(TmutilSnapshotCheckerTest, WithoutTheToolOrWhenStopped)
{
    const TmutilSnapshotChecker real(
        std::make_shared<ProcessRunner>(ProcessCapability{true, std::nullopt}));
    EXPECT_EQ(real.listLocalSnapshots(),
              SnapshotReport::unavailable("executableNotFound(BrimvaleCore.ToolID.tmutil)"));

    // The tool is just as absent here, yet the report names the denial, so permission is decided
    // before the tool is looked for.
    const TmutilSnapshotChecker refused(std::make_shared<ProcessRunner>(
        ProcessCapability{false, SubprocessDenialReason::hostDidNotOptIn}));
    EXPECT_EQ(refused.listLocalSnapshots(),
              SnapshotReport::unavailable(
                  "notPermitted(BrimvaleCore.SubprocessDenialReason.hostDidNotOptIn)"));

    auto fake = std::make_shared<FakeCommandRunner>();
    std::stop_source stop;
    // Requested before the call, so the reason is the text of TaskCancelled and not the
    // "cancelled" of a run ended midway.
    stop.request_stop();
    EXPECT_EQ(TmutilSnapshotChecker(fake).listLocalSnapshots(stop.get_token()),
              SnapshotReport::unavailable(describe(TaskCancelled{})));
}

// This checker needs no runner and gives a fixed reason, so callers can treat it like any other
// unavailable result and show no warning.
TEST(NullSnapshotCheckerTest, NeverAvailable)
{
    const SnapshotReport report = NullSnapshotChecker().listLocalSnapshots();
    EXPECT_EQ(report, SnapshotReport::unavailable("not available in this build"));
    EXPECT_FALSE(report.shouldWarn());
}

} // namespace
