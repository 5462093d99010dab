/*
 * Checks how the process decides whether it may start other programs. resolve combines the host's
 * consent with the sandbox state, and detectSandbox derives that state from an environment and a
 * home path passed in. configure works from the real environment and stores the outcome, which
 * current then returns. Until configure has run, current refuses.
 */
#include "core/process/ProcessCapability.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace brimvale;

TEST(ProcessCapabilityTest, RefusesBeforeConfigure)
{
    // Each test runs in a process of its own, so nothing has configured it yet.
    EXPECT_EQ(ProcessCapability::current(),
              (ProcessCapability{false, SubprocessDenialReason::hostDidNotOptIn}));
}

TEST(ProcessCapabilityTest, Resolve)
{
    using R = SubprocessDenialReason;
    // The host's choice comes first, the sandbox state second. The sandbox outweighs the choice,
    // so it is the reason given even when the host did not opt in either.
    EXPECT_EQ(ProcessCapability::resolve(true, false), (ProcessCapability{true, std::nullopt}));
    EXPECT_EQ(ProcessCapability::resolve(false, false),
              (ProcessCapability{false, R::hostDidNotOptIn}));
    EXPECT_EQ(ProcessCapability::resolve(true, true),
              (ProcessCapability{false, R::appIsSandboxed}));
    EXPECT_EQ(ProcessCapability::resolve(false, true),
              (ProcessCapability{false, R::appIsSandboxed}));
}

TEST(ProcessCapabilityTest, DetectSandbox)
{
    using Env = std::map<std::string, std::string>;
    // The variable counts by its presence, even when empty. Without it the home path must go on
    // below /Library/Containers; ending there is not enough. Both checks respect letter case.
    EXPECT_FALSE(ProcessCapability::detectSandbox(Env{{"HOME", "/Users/u"}}, "/Users/u"));
    EXPECT_TRUE(
        ProcessCapability::detectSandbox(Env{{"APP_SANDBOX_CONTAINER_ID", ""}}, "/Users/u"));
    EXPECT_TRUE(ProcessCapability::detectSandbox(Env{{"APP_SANDBOX_CONTAINER_ID", "x"}}, ""));
    EXPECT_TRUE(ProcessCapability::detectSandbox(Env{}, "/Users/u/Library/Containers/com.x/Data"));
    EXPECT_FALSE(ProcessCapability::detectSandbox(Env{}, "/users/u/library/containers/com.x/Data"));
    EXPECT_FALSE(ProcessCapability::detectSandbox(Env{}, "/Users/u/Library/Containers"));
    EXPECT_FALSE(
        ProcessCapability::detectSandbox(Env{{"app_sandbox_container_id", "x"}}, "/Users/u"));
}

TEST(ProcessCapabilityTest, ConfigureReadsEnvironmentAndReplaces)
{
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
    ::setenv("HOME", "/tmp/plain-home", 1);
    // The variable is cleared and HOME set beforehand, so that values inherited from the
    // surrounding session cannot decide the result.
    ProcessCapability::configure(true);
    EXPECT_EQ(ProcessCapability::current(), (ProcessCapability{true, std::nullopt}));
    ProcessCapability::configure(false);
    EXPECT_EQ(ProcessCapability::current(),
              (ProcessCapability{false, SubprocessDenialReason::hostDidNotOptIn}));

    ::setenv("APP_SANDBOX_CONTAINER_ID", "", 1);
    // HOME is still the plain folder, so the variable alone decides here; in the last step HOME
    // alone does.
    ProcessCapability::configure(true);
    EXPECT_EQ(ProcessCapability::current(),
              (ProcessCapability{false, SubprocessDenialReason::appIsSandboxed}));
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");

    ::setenv("HOME", "/Users/u/Library/Containers/com.example/Data", 1);
    ProcessCapability::configure(true);
    EXPECT_EQ(ProcessCapability::current(),
              (ProcessCapability{false, SubprocessDenialReason::appIsSandboxed}));
}

TEST(ProcessCapabilityTest, ReasonRawValues)
{
    EXPECT_EQ(fromRawValue<SubprocessDenialReason>("hostDidNotOptIn"),
              SubprocessDenialReason::hostDidNotOptIn);
    EXPECT_EQ(fromRawValue<SubprocessDenialReason>("appIsSandboxed"),
              SubprocessDenialReason::appIsSandboxed);
    EXPECT_FALSE(fromRawValue<SubprocessDenialReason>("AppIsSandboxed"));
}
