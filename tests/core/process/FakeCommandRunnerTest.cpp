/*
 * Checks that the fake command runner answers from replies scripted beforehand, records its calls
 * and reacts to a stop token. Replies are set first, then each run looks them up by tool and
 * arguments.
 */
#include "support/FakeCommandRunner.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace brimvale;
using brimvale::testing::FakeCommandRunner;
using namespace std::chrono_literals;

TEST(FakeCommandRunnerTest, ReplaysByToolAndArgumentsAndRecordsCalls)
{
    FakeCommandRunner fake;
    // An exact argument list wins over the reply for any arguments, so simctl list gives "exact"
    // and simctl delete gives "any".
    fake.reply(ToolID::xcrun, {"simctl", "list"}, FakeCommandRunner::output("exact"))
        .replyToAny(ToolID::xcrun, FakeCommandRunner::output("any", 1, "oops"))
        .fail(ToolID::tmutil, {"listlocalsnapshots", "/"},
              ProcessError::launchFailed("Permission denied"))
        .replies(ToolID::npm, {"x"},
                 {FakeCommandRunner::Reply::success(FakeCommandRunner::output("1")),
                  FakeCommandRunner::Reply::success(FakeCommandRunner::output("2"))});

    EXPECT_EQ(fake.run(ToolID::xcrun, {"simctl", "list"}).value().stdout, "exact");
    const auto other = fake.run(ToolID::xcrun, {"simctl", "delete", "A"});
    EXPECT_EQ(other.value().stdout, "any");
    EXPECT_EQ(other.value().stderrText(), "oops");
    EXPECT_EQ(fake.run(ToolID::tmutil, {"listlocalsnapshots", "/"}).error(),
              RunError(ProcessError::launchFailed("Permission denied")));
    // A tool without a scripted reply gives executableNotFound.
    EXPECT_EQ(fake.run(ToolID::pod, {}).error(),
              RunError(ProcessError::executableNotFound(ToolID::pod)));
    EXPECT_EQ(fake.run(ToolID::npm, {"x"}).value().stdout, "1");
    EXPECT_EQ(fake.run(ToolID::npm, {"x"}).value().stdout, "2");
    EXPECT_EQ(fake.run(ToolID::npm, {"x"}).value().stdout, "2") << "the last reply repeats";

    const Location work = Location::fromPath("/tmp", true);
    (void)fake.run(ToolID::pod, {"cache", "clean"}, work, 120);
    const auto calls = fake.calls();
    // Failed and unscripted runs count too: two for xcrun, one for tmutil, three for npm and two
    // for pod.
    ASSERT_EQ(calls.size(), 8u);
    // The shorthand runs without a working folder and with 60 seconds.
    EXPECT_EQ(calls[0],
              (FakeCommandRunner::Call{ToolID::xcrun, {"simctl", "list"}, std::nullopt, 60}));
    EXPECT_EQ(calls[7], (FakeCommandRunner::Call{ToolID::pod, {"cache", "clean"}, work, 120}));
}

TEST(FakeCommandRunnerTest, HonoursTheStopToken)
{
    FakeCommandRunner fake;
    fake.replyToAny(ToolID::xcrun, FakeCommandRunner::output("late"));

    std::stop_source before;
    before.request_stop();
    EXPECT_EQ(fake.run(ToolID::xcrun, {}, before.get_token()).error(), RunError(TaskCancelled{}));

    fake.setDelay(10s);
    std::stop_source during;
    auto pending = std::async(std::launch::async,
                              [&] { return fake.run(ToolID::xcrun, {}, during.get_token()); });
    // The run stopped beforehand is recorded as well, so the pending one is call 2. Waiting for it
    // makes the stop arrive during the 10 second delay, which gives cancelled; a stop before the
    // start gives TaskCancelled.
    ASSERT_TRUE(fake.waitForCalls(2));
    during.request_stop();
    EXPECT_EQ(pending.get().error(), RunError(ProcessError::cancelled()));
}
