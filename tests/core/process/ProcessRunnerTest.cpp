/*
 * Runs ProcessRunner on small shell scripts that are installed under the tools' names in a
 * temporary home. A test writes a script, calls run and checks the exit code, the captured output
 * or the error, and often the time taken. The tests cover permission, lookup, launch, time-outs,
 * stops and overlapping runs. Where the behaviour can only be seen from outside, they use marker
 * files, a process identifier written by the script, or bounds on the elapsed time.
 */
#include "core/process/ProcessRunner.h"

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/TempHome.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brimvale;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

const ProcessCapability allowed{true, std::nullopt};

// Small shell scripts standing in for the tools, in folders of a temporary home.
class ProcessRunnerTest : public ::testing::Test
{
protected:
    // The order of these members matters: files is constructed from local, so local has to be
    // declared before it.
    brimvale::testing::TempHome home;
    LocalFileManager local;
    brimvale::testing::FailingFileManager files{local};

    // Creates the folder if it is missing, so a test may name one without setting it up first.
    Location folder(const std::string &name) const
    {
        std::filesystem::create_directories(home.root() + "/" + name);
        return Location::fromPath(home.root() + "/" + name, true);
    }

    // The execute bits are needed because the lookup skips files without them. The stream is a
    // temporary, so the script is written and closed before chmod and before any run. Installing
    // the same tool again replaces its script, which the tables below rely on.
    std::string install(ToolID tool, const std::string &body, const std::string &dir = "bin") const
    {
        const std::string path = folder(dir).path() + "/" + std::string(rawValue(tool));
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Searches only the temporary "bin" folder, so tools installed on the machine can't be picked
    // up.
    ProcessRunner runner(ProcessCapability capability = allowed) const
    {
        return ProcessRunner(capability, files, {folder("bin")});
    }

    // Scripts that must not run would create this file, so its absence proves that nothing was
    // launched.
    std::string marker() const { return home.root() + "/launched"; }
    bool launched() const { return std::filesystem::exists(marker()); }
};

// Reports a failed run without ending the test, since an ASSERT can't be used in a function that
// returns a value. The caller goes on with an empty result.
ProcessResult ok(Result<ProcessResult, RunError> result)
{
    if (!result.ok()) {
        ADD_FAILURE() << "run failed: " << describe(result.error());
        return {};
    }
    return std::move(result).value();
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

TEST_F(ProcessRunnerTest, RefusedCapabilityLaunchesNothing)
{
    install(ToolID::pod, "touch '" + marker() + "'");
    const struct
    {
        ProcessCapability capability;
        SubprocessDenialReason expected;
    } cases[] = {
        {{false, SubprocessDenialReason::appIsSandboxed}, SubprocessDenialReason::appIsSandboxed},
        {{false, SubprocessDenialReason::hostDidNotOptIn}, SubprocessDenialReason::hostDidNotOptIn},
        // A refusal without a reason reads as hostDidNotOptIn.
        {{false, std::nullopt}, SubprocessDenialReason::hostDidNotOptIn},
    };
    for (const auto &c : cases) {
        const auto result = runner(c.capability).run(ToolID::pod, {});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), RunError(ProcessError::notPermitted(c.expected)));
    }
    // The runner works through this file manager, so its counter shows whether a lookup took
    // place.
    EXPECT_EQ(files.calls(brimvale::testing::FailingFileManager::Operation::isExecutableFile), 0)
        << "nothing is looked up when tools may not run";
    EXPECT_FALSE(launched());
}

TEST_F(ProcessRunnerTest, RunnerCopiesTheProcessCapabilityOnce)
{
    install(ToolID::pod, "exit 0");
    ProcessCapability::configure(false);
    // Without a capability of its own, a runner takes the process-wide value when it is
    // constructed. The setting changes after each of the two runners is made, so early has to stay
    // refused and late has to stay allowed.
    const ProcessRunner early(std::nullopt, files, {folder("bin")});
    ProcessCapability::configure(true);
    const ProcessRunner late(std::nullopt, files, {folder("bin")});
    // Back to the value a process starts with.
    ProcessCapability::configure(false);

    EXPECT_EQ(early.capability(),
              (ProcessCapability{false, SubprocessDenialReason::hostDidNotOptIn}));
    EXPECT_FALSE(early.run(ToolID::pod, {}).ok());
    EXPECT_EQ(late.capability(), allowed);
    EXPECT_TRUE(ok(late.run(ToolID::pod, {})).succeeded());
}

TEST_F(ProcessRunnerTest, LocatesOnlyExecutableFilesInTheToolFolders)
{
    const Location first = folder("first");
    // The flutter file in the first folder is written by a plain stream and gets no execute bits,
    // so the search has to move on to the second folder instead of stopping at the first matching
    // name.
    const Location second = folder("second");
    // Not executable in the first folder, executable in the second.
    std::ofstream(first.path() + "/flutter") << "#!/bin/sh\necho first\n";
    install(ToolID::flutter, "echo second", "second");
    // A folder of that name is no tool either.
    std::filesystem::create_directories(first.path() + "/pod");

    // Folders normally carry execute bits too, so the permission alone can't decide; the entry has
    // to be a file.
    EXPECT_EQ(ToolLocator::locate(ToolID::flutter, files, {first, second}),
              Location::fromPath(second.path() + "/flutter"));
    EXPECT_EQ(ToolLocator::locate(ToolID::pod, files, {first, second}), std::nullopt);

    const ProcessRunner both(allowed, files, {first, second});
    EXPECT_EQ(ok(both.run(ToolID::flutter, {})).stdout, "second\n");
    const auto missing = both.run(ToolID::pod, {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), RunError(ProcessError::executableNotFound(ToolID::pod)));
}

TEST_F(ProcessRunnerTest, TheRealToolFoldersAreFixed)
{
    std::vector<std::string> paths;
    // The order counts as well, since the first folder with a match wins.
    for (const Location &dir : ToolLocator::searchDirectories())
        paths.push_back(dir.path());
    EXPECT_EQ(
        paths,
        (std::vector<std::string>{"/usr/bin", "/bin", "/usr/local/bin", "/opt/homebrew/bin"}));
    // The user's own search path is not consulted.
    install(ToolID::xcodebuild, "exit 0");
    // The variable belongs to the whole test process, so it is saved here and put back at the end.
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", folder("bin").path().c_str(), 1);
    // Not an ASSERT, so that the variable is restored even when this fails. It holds only on a
    // machine without xcodebuild in the four fixed folders.
    EXPECT_EQ(ToolLocator::locate(ToolID::xcodebuild, files), std::nullopt);
    ::setenv("PATH", saved.c_str(), 1);
}

TEST_F(ProcessRunnerTest, ExitStatusAndStreamsAreHandedBack)
{
    install(ToolID::pod, "echo \"out $1|$2\"; echo err >&2; exit 3");
    // A blank and shell characters would be split or expanded if the arguments passed through a
    // shell command line.
    const ProcessResult result = ok(runner().run(ToolID::pod, {"a b", "$HOME;*"}));
    // A non-zero exit is still a result and not an error of the run; only succeeded() turns false.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.timedOut);
    // Each argument arrives whole and unexpanded.
    EXPECT_EQ(result.stdout, "out a b|$HOME;*\n");
    EXPECT_EQ(result.stderrText(), "err\n");
}

TEST_F(ProcessRunnerTest, TimeOutsEndTheToolAndEverythingItStarted)
{
    // The exit code is the number of the signal that ended the tool: 15 for the terminate request,
    // 9 for the kill. A tool that ended by itself keeps its own code, 0 in the last case, yet
    // timedOut still makes the run a failure.
    struct Case
    {
        const char *name;
        const char *script;
        double timeout;
        int exitCode;
        double minSeconds;
        double maxSeconds;
    };
    // An ignored signal stays ignored in the programs a shell starts, so the third script needs
    // the kill. Its lower bound of 2.2 s, after a time-out of 0.3 s, shows that the tool gets
    // almost two seconds to end first. The fourth script shows that closed pipes must not be taken
    // for the end of the tool.
    const Case cases[] = {
        {"ends on the terminate request", "echo started; sleep 30", 0.3, 15, 0.3, 2.0},
        {"a time-out of 0 terminates at once", "sleep 30", 0, 15, 0, 1.5},
        {"ignores the terminate request and is killed",
         "trap '' TERM; echo started; while :; do sleep 1; done", 0.3, 9, 2.2, 4.0},
        {"closes its output and keeps running", "exec >/dev/null 2>&1; sleep 30", 0.3, 15, 0.3,
         2.0},
        // The tool has ended; the wait is for the pipes its background job holds.
        {"a grandchild holds the pipes", "sleep 30 & echo started; exit 0", 0.3, 0, 0.3, 2.0},
    };
    install(ToolID::pod, "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        install(ToolID::pod, c.script);
        const auto start = Clock::now();
        const ProcessResult result = ok(runner().run(ToolID::pod, {}, std::nullopt, c.timeout));
        const double elapsed = secondsSince(start);
        EXPECT_TRUE(result.timedOut);
        EXPECT_FALSE(result.succeeded());
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_GE(elapsed, c.minSeconds);
        EXPECT_LT(elapsed, c.maxSeconds);
    }
}

TEST_F(ProcessRunnerTest, GrandchildrenDoNotOutliveTheTimeOut)
{
    const std::string pidFile = home.root() + "/grandchild";
    // $! is the identifier of the background job, and wait keeps the script alive until the
    // time-out.
    install(ToolID::pod, "sleep 30 & echo $! > '" + pidFile + "'; wait");
    const ProcessResult result = ok(runner().run(ToolID::pod, {}, std::nullopt, 0.3));
    EXPECT_TRUE(result.timedOut);
    // Stays 0 if the file is missing, which the ASSERT below catches before the number is used.
    pid_t grandchild = 0;
    std::ifstream(pidFile) >> grandchild;
    ASSERT_GT(grandchild, 0);
    // Gone, or a zombie waiting for its new parent; it may take a moment to get there.
    const auto ended = [grandchild] {
        // The state is the third field. Splitting at blanks works because the name in the second
        // field, "sleep" in parentheses, contains none. If the process is gone, the file can't be
        // read and the extraction fails, which also counts as ended.
        std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
        std::string pid, comm, state;
        return !(stat >> pid >> comm >> state) || state == "Z" || state == "X";
    };
    // Polls for up to two seconds instead of sleeping for a fixed time, so the usual run stays
    // short.
    const auto limit = Clock::now() + 2s;
    while (!ended() && Clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended());
}

TEST_F(ProcessRunnerTest, PipesHeldOutsideTheGroupAreAbandoned)
{
    // setsid takes the job out of the tool's group, out of reach of our signals.
    install(ToolID::pod, "setsid sleep 8 & exit 0");
    const auto start = Clock::now();
    const ProcessResult result = ok(runner().run(ToolID::pod, {}, std::nullopt, 0.2));
    const double elapsed = secondsSince(start);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    // The job would hold the pipes for 8 seconds. Returning after 4 to 6 shows that the runner
    // waits a few seconds beyond the time-out of 0.2 s and then gives up on them.
    EXPECT_GE(elapsed, 4.0);
    EXPECT_LT(elapsed, 6.0);
}

TEST_F(ProcessRunnerTest, OutputBeyondTheCaptureLimitIsReadAndDropped)
{
    // If the runner stopped reading at its limit, head would block on the full pipe and "tail"
    // would never be written. The run therefore has to drain all 20 MiB while keeping only the
    // first part.
    install(ToolID::pod, "head -c 20971520 /dev/zero; echo tail >&2");
    const ProcessResult result = ok(runner().run(ToolID::pod, {}));
    EXPECT_TRUE(result.succeeded()) << "the tool ran to its end";
    EXPECT_GE(result.stdout.size(), ProcessRunner::maxCapturedBytes);
    // The limit may be overshot, but by less than 65,536 bytes.
    EXPECT_LT(result.stdout.size(), ProcessRunner::maxCapturedBytes + 65536);
    EXPECT_EQ(result.stderr, "tail\n");
}

TEST_F(ProcessRunnerTest, InvalidUtf8IsKeptAndReplacedInTheText)
{
    // In octal, 377 is the byte FF, which never occurs in UTF-8, and 342 202 are the first two
    // bytes of a three-byte character. That cut-off sequence turns into a single replacement
    // character, not one per byte.
    install(ToolID::pod, "printf 'a\\377b\\342\\202'");
    const ProcessResult result = ok(runner().run(ToolID::pod, {}));
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    EXPECT_EQ(result.stdout,
              "a\xFF"
              "b\xE2\x82");
    EXPECT_EQ(result.stdoutText(),
              "a\uFFFD"
              "b\uFFFD");
}

TEST_F(ProcessRunnerTest, TheToolSeesExactlyPathAndHome)
{
    ::setenv("BRIMVALE_SECRET", "leak", 1);
    // The tool is env itself, so no shell adds variables of its own.
    std::filesystem::create_symlink("/usr/bin/env", folder("bin").path() + "/pod");
    const ProcessResult result = ok(runner().run(ToolID::pod, {}));
    ::unsetenv("BRIMVALE_SECRET");
    // An exact comparison, so any further variable shows up. PATH names the fixed tool folders,
    // not the temporary one this runner searches.
    EXPECT_EQ(result.stdout,
              "PATH=/usr/bin:/bin:/usr/local/bin:/opt/homebrew/bin\nHOME=" + home.home() + "\n");
}

TEST_F(ProcessRunnerTest, WorkingFolder)
{
    // Prints the path with symbolic links resolved, so the expected one goes through canonical in
    // case the temporary folder is reached through a link.
    install(ToolID::pod, "pwd -P");
    const Location work = folder("work");
    EXPECT_EQ(ok(runner().run(ToolID::pod, {}, work, 10)).stdout,
              std::filesystem::canonical(work.path()).string() + "\n");

    // Without one, the tool starts in our own current folder.
    EXPECT_EQ(ok(runner().run(ToolID::pod, {})).stdout,
              std::filesystem::current_path().string() + "\n");

    // The tool itself exists here, yet a missing working folder is reported as a failed launch,
    // with the system's text for the error.
    const auto missing =
        runner().run(ToolID::pod, {}, Location::fromPath(home.root() + "/none", true), 10);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), RunError(ProcessError::launchFailed("No such file or directory")));
}

TEST_F(ProcessRunnerTest, StopBeforeTheLaunchStartsNothing)
{
    install(ToolID::pod, "touch '" + marker() + "'");
    std::stop_source stop;
    stop.request_stop();
    // A stop requested before the launch gives TaskCancelled; one that arrives during the run
    // gives ProcessError::cancelled, as the next test shows.
    const auto result = runner().run(ToolID::pod, {}, stop.get_token());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), RunError(TaskCancelled{}));
    EXPECT_FALSE(launched());

    // Permission and location are decided before the stop is looked at.
    const auto refused = runner({false, SubprocessDenialReason::appIsSandboxed})
                             .run(ToolID::pod, {}, stop.get_token());
    EXPECT_EQ(refused.error(),
              RunError(ProcessError::notPermitted(SubprocessDenialReason::appIsSandboxed)));
    // No script was installed for gradle, so the lookup fails before the stop counts.
    const auto missing = runner().run(ToolID::gradle, {}, stop.get_token());
    EXPECT_EQ(missing.error(), RunError(ProcessError::executableNotFound(ToolID::gradle)));
}

TEST_F(ProcessRunnerTest, StopDuringTheRunEndsTheToolAndDropsTheResult)
{
    struct Case
    {
        const char *name;
        const char *script;
        double maxSeconds;
    };
    // The limits include the 0.3 s before the stop. The last script ignores the terminate request,
    // so its limit of 3.5 s leaves room for the wait before the kill.
    const Case cases[] = {
        {"ends on the terminate request", "echo all done; sleep 30", 1.5},
        {"output already complete", "echo all done; exec >&- 2>&-; sleep 30", 1.5},
        {"ignores the terminate request", "trap '' TERM; echo all done; while :; do sleep 1; done",
         3.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        install(ToolID::pod, c.script);
        std::stop_source stop;
        // Declared after the stop source it refers to, so it is joined at the end of each round
        // before that source is destroyed.
        std::jthread canceller([&stop] {
            std::this_thread::sleep_for(300ms);
            stop.request_stop();
        });
        const auto start = Clock::now();
        // The time-out of 60 s is far beyond the limits, so only the stop can end these runs in
        // time.
        const auto result = runner().run(ToolID::pod, {}, std::nullopt, 60, stop.get_token());
        const double elapsed = secondsSince(start);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), RunError(ProcessError::cancelled()));
        EXPECT_LT(elapsed, c.maxSeconds);
    }
}

TEST_F(ProcessRunnerTest, OverlappingRunsDoNotHoldEachOthersPipes)
{
    // If the slow tool inherited the write ends of the quick one's pipes, the quick run would see
    // no end of output until the slow tool ended, up to 20 seconds later. The bound of 2 seconds
    // below would catch that.
    install(ToolID::pod, "sleep 0.4; echo quick");
    install(ToolID::gradle, "sleep 20");
    const ProcessRunner both = runner();
    std::stop_source stopSlow;

    auto quick = std::async(std::launch::async, [&] {
        const auto start = Clock::now();
        auto result = both.run(ToolID::pod, {}, std::nullopt, 30);
        return std::make_pair(std::move(result), secondsSince(start));
    });
    // The slow tool starts while the quick one's pipes are open.
    std::this_thread::sleep_for(100ms);
    auto slow = std::async(std::launch::async, [&] {
        return both.run(ToolID::gradle, {}, std::nullopt, 30, stopSlow.get_token());
    });

    // The quick result has to be fetched before the stop is requested; otherwise the slow tool
    // might already be gone and could no longer hold anything.
    auto [result, elapsed] = quick.get();
    stopSlow.request_stop();
    EXPECT_EQ(ok(result).stdout, "quick\n");
    EXPECT_LT(elapsed, 2.0);
    EXPECT_EQ(slow.get().error(), RunError(ProcessError::cancelled()));
}

TEST(ProcessErrorTest, TextForms)
{
    // Time-outs are written with a decimal point even when whole, so 30 reads "30.0". In the
    // launch text, quotes, backslashes and line feeds are escaped.
    const struct
    {
        RunError error;
        const char *text;
    } cases[] = {
        {ProcessError::notPermitted(SubprocessDenialReason::appIsSandboxed),
         "notPermitted(BrimvaleCore.SubprocessDenialReason.appIsSandboxed)"},
        {ProcessError::notPermitted(SubprocessDenialReason::hostDidNotOptIn),
         "notPermitted(BrimvaleCore.SubprocessDenialReason.hostDidNotOptIn)"},
        {ProcessError::executableNotFound(ToolID::xcrun),
         "executableNotFound(BrimvaleCore.ToolID.xcrun)"},
        {ProcessError::launchFailed("No such file or directory"),
         "launchFailed(\"No such file or directory\")"},
        {ProcessError::launchFailed("say \"hi\"\\\n"), "launchFailed(\"say \\\"hi\\\"\\\\\\n\")"},
        {ProcessError::timedOut(30), "timedOut(30.0)"},
        {ProcessError::timedOut(0.5), "timedOut(0.5)"},
        {ProcessError::timedOut(300), "timedOut(300.0)"},
        {ProcessError::cancelled(), "cancelled"},
        {TaskCancelled{}, "TaskCancelled()"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(c.error), c.text);
}
