/*
 * Starts a program with posix_spawn, then watches its output pipes, its exit and a stop request
 * from a single poll loop. runSubprocess makes the pipes and an eventfd, has SpawnSettings
 * describe the child's descriptors, folder, signals and process group, then hands the new pid to
 * Child and the read ends to two Streams. Each turn of the loop checks the current phase (running,
 * terminating, killing) against its deadline before it polls. The order matters at both ends: our
 * write ends close right after the spawn, and reaping comes after the last signal.
 */
#include "core/platform/Subprocess.h"

#include "core/platform/FileManager.h"
#include "core/platform/UniqueFd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brimvale::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto gracePeriod = std::chrono::seconds(2);
// Without a pidfd the child's exit is noticed by looking this often.
constexpr auto exitPollInterval = std::chrono::milliseconds(20);
constexpr std::size_t readChunk = 64 * 1024;

SubprocessError errorFrom(int code)
{
    FileError error = FileError::fromErrno(code);
    return {error.code, std::move(error.description)};
}

// Keeps our ends off the standard descriptors, which the child's copies take.
bool moveAboveStandard(UniqueFd &fd)
{
    if (fd.get() > STDERR_FILENO)
        return true;
    // Takes the lowest free number from 3 up. If the error pipe's write end were descriptor 1, the
    // child's first dup2 would overwrite it before the second could copy it.
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0)
        return false;
    fd = UniqueFd(moved);
    return true;
}

struct Pipe
{
    UniqueFd read;
    UniqueFd write;
};

int makePipe(Pipe &pipe)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return errno;
    pipe.read = UniqueFd(fds[0]);
    pipe.write = UniqueFd(fds[1]);
    if (!moveAboveStandard(pipe.read) || !moveAboveStandard(pipe.write))
        return errno;
    // Only the read end becomes non-blocking, so a drain can't stall the loop. Asking pipe2 for
    // O_NONBLOCK would set it on the write end too, and the child would then get EAGAIN from a
    // full pipe.
    const int flags = ::fcntl(pipe.read.get(), F_GETFL);
    if (flags < 0 || ::fcntl(pipe.read.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// The launched child. Signals go to its whole group; after reap() nothing is sent any more,
// since the id may then belong to someone else. Used from one thread only.
class Child
{
public:
    explicit Child(pid_t pid)
        : m_pid(pid)
    {
        const long fd = ::syscall(SYS_pidfd_open, pid, 0);
        if (fd >= 0)
            m_pidfd = UniqueFd(static_cast<int>(fd));
    }

    int pidfd() const { return m_pidfd.get(); }

    void signal(int sig)
    {
        if (m_reaped)
            return;
        // The unreaped child keeps its process id, and with it the group's id, reserved.
        ::kill(-m_pid, sig);
        // Also reaches the child should it have moved to a group of its own.
        if (m_pidfd.valid())
            ::syscall(SYS_pidfd_send_signal, m_pidfd.get(), sig, nullptr, 0);
        else
            ::kill(m_pid, sig);
    }

    // Whether the child has exited, leaving it unreaped.
    bool hasExited() const
    {
        // Zeroed first, because with WNOHANG a child that is still running gives success and
        // leaves si_pid at 0. ECHILD counts as exited, since there is then no child left to wait
        // for.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return errno == ECHILD;
        return info.si_pid != 0;
    }

    // Blocks until the child has ended, retrying when a signal handler interrupts the wait. A
    // child that exits with 3 gives 3, one ended by SIGKILL gives 9, and a failed wait gives -1.
    // m_reaped is set even on failure, which turns signal() into a no-op.
    int reap()
    {
        int status = 0;
        pid_t result = 0;
        do {
            result = ::waitpid(m_pid, &status, 0);
        } while (result < 0 && errno == EINTR);
        m_reaped = true;
        m_pidfd.reset();
        if (result < 0)
            return -1;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return WTERMSIG(status);
        return -1;
    }

private:
    pid_t m_pid;
    UniqueFd m_pidfd;
    bool m_reaped = false;
};

struct Stream
{
    UniqueFd fd;
    std::string *buffer = nullptr;

    bool open() const { return fd.valid(); }

    // One read; whole pieces are kept while the buffer is below the limit.
    void drain(std::size_t limit, std::array<char, readChunk> &chunk)
    {
        const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
        if (n > 0) {
            // A full buffer doesn't stop the reading, or the child would block on a full pipe and
            // never finish. The size is checked before the append, so the text can pass the limit
            // by less than one chunk; a limit of 0 keeps nothing.
            if (buffer->size() < limit)
                buffer->append(chunk.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            fd.reset();
        }
    }
};

Clock::time_point deadlineAfter(Clock::time_point start, double seconds)
{
    if (!(seconds > 0))
        return start;
    // About 30 years: as good as no deadline, and far from overflowing the clock.
    if (seconds > 1e9)
        return Clock::time_point::max();
    return start
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The time to sleep in milliseconds, or -1 for no limit. Rounding up matters: 0.4 ms left gives 1,
// where rounding down would give 0 and spin until the deadline. Without a pidfd the sleep is cut
// to 20 ms. A wait longer than an int can hold is clamped, and the loop works it out again on
// waking.
int pollTimeout(Clock::time_point now, Clock::time_point end, bool watchExitByLooking)
{
    std::chrono::milliseconds wait = std::chrono::milliseconds::max();
    if (end != Clock::time_point::max())
        wait = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    if (watchExitByLooking)
        wait = std::min<std::chrono::milliseconds>(wait, exitPollInterval);
    if (wait == std::chrono::milliseconds::max())
        return -1;
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, INT_MAX));
}

// Owns the two posix_spawn objects. Each has a flag, so the destructor destroys just what
// prepare() managed to initialise.
class SpawnSettings
{
public:
    SpawnSettings() = default;
    ~SpawnSettings()
    {
        if (m_actionsReady)
            ::posix_spawn_file_actions_destroy(&m_actions);
        if (m_attrReady)
            ::posix_spawnattr_destroy(&m_attr);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    int prepare(const SubprocessRequest &request, int outFd, int errFd)
    {
        if (int rc = ::posix_spawn_file_actions_init(&m_actions); rc != 0)
            return rc;
        m_actionsReady = true;
        if (int rc = ::posix_spawnattr_init(&m_attr); rc != 0)
            return rc;
        m_attrReady = true;

        // dup2 makes copies without close-on-exec, so descriptors 1 and 2 survive the exec while
        // the pipe ends they came from close by themselves.
        if (int rc = ::posix_spawn_file_actions_adddup2(&m_actions, outFd, STDOUT_FILENO); rc != 0)
            return rc;
        if (int rc = ::posix_spawn_file_actions_adddup2(&m_actions, errFd, STDERR_FILENO); rc != 0)
            return rc;
        if (request.workingDirectory) {
            const int rc = ::posix_spawn_file_actions_addchdir_np(
                &m_actions, request.workingDirectory->c_str());
            if (rc != 0)
                return rc;
        }

        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        if (int rc = ::posix_spawnattr_setsigmask(&m_attr, &none); rc != 0)
            return rc;
        // A handler or an ignored signal of ours (SIGPIPE, say) is no business of the tool.
        if (int rc = ::posix_spawnattr_setsigdefault(&m_attr, &all); rc != 0)
            return rc;
        // Group 0 means a new group whose id is the child's own pid, which Child::signal relies on
        // when it sends to -m_pid.
        if (int rc = ::posix_spawnattr_setpgroup(&m_attr, 0); rc != 0)
            return rc;
        const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        return ::posix_spawnattr_setflags(&m_attr, flags);
    }

    const posix_spawn_file_actions_t *actions() const { return &m_actions; }
    const posix_spawnattr_t *attributes() const { return &m_attr; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attr{};
    bool m_actionsReady = false;
    bool m_attrReady = false;
};

// Builds the null-terminated array that posix_spawn expects. The pointers refer to the strings'
// own storage, so `texts` must outlive the result and stay unchanged meanwhile.
std::vector<char *> pointers(std::vector<std::string> &texts)
{
    std::vector<char *> result;
    result.reserve(texts.size() + 1);
    for (std::string &text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

Result<SubprocessOutcome, SubprocessError> runSubprocess(const SubprocessRequest &request,
                                                         std::stop_token stop)
{
    using Failure = Result<SubprocessOutcome, SubprocessError>;

    Pipe outPipe;
    Pipe errPipe;
    if (int rc = makePipe(outPipe); rc != 0)
        return Failure::failure(errorFrom(rc));
    if (int rc = makePipe(errPipe); rc != 0)
        return Failure::failure(errorFrom(rc));

    // Wakes the poll loop when a stop is requested from another thread. Declared before the
    // callback, so the callback is gone before the descriptor closes.
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.valid())
        return Failure::failure(errorFrom(errno));
    const int wakeFd = wake.get();
    // If the stop was requested before this point, the callback runs right here, and the eventfd
    // is already readable at the first poll.
    std::stop_callback onStop(stop, [wakeFd] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeFd, &one, sizeof one);
    });

    SpawnSettings settings;
    if (int rc = settings.prepare(request, outPipe.write.get(), errPipe.write.get()); rc != 0)
        return Failure::failure(errorFrom(rc));

    std::vector<std::string> argvTexts;
    argvTexts.reserve(request.arguments.size() + 1);
    argvTexts.push_back(request.executable);
    argvTexts.insert(argvTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> envTexts = request.environment;
    std::vector<char *> argv = pointers(argvTexts);
    std::vector<char *> envp = pointers(envTexts);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, request.executable.c_str(), settings.actions(),
                                      settings.attributes(), argv.data(), envp.data());
    if (spawned != 0)
        return Failure::failure(errorFrom(spawned));
    // While we held a write end, the pipe could never report end of file, and the loop would run
    // on to the deadline.
    outPipe.write.reset();
    errPipe.write.reset();

    Child child(pid);
    SubprocessOutcome outcome;
    Stream streams[2] = {{std::move(outPipe.read), &outcome.out},
                         {std::move(errPipe.read), &outcome.err}};
    std::array<char, readChunk> chunk;

    enum class Phase { running, terminating, killing };
    Phase phase = Phase::running;
    Clock::time_point phaseEnd = deadlineAfter(Clock::now(), request.timeout);
    bool exited = false;

    const auto escalate = [&](Clock::time_point now) {
        if (phase == Phase::running) {
            child.signal(SIGTERM);
            phase = Phase::terminating;
        } else {
            child.signal(SIGKILL);
            phase = Phase::killing;
        }
        phaseEnd = now + gracePeriod;
    };

    for (;;) {
        if (!exited && child.pidfd() < 0)
            exited = child.hasExited();
        // Both are needed: output may still sit in a pipe after the exit, and a child may close
        // its output and go on working. A background process that inherited a pipe keeps the loop
        // going until the deadline.
        if (exited && !streams[0].open() && !streams[1].open())
            break;

        Clock::time_point now = Clock::now();
        if (!outcome.stopped && stop.stop_requested()) {
            outcome.stopped = true;
            if (phase == Phase::running)
                escalate(now);
        }
        if (now >= phaseEnd) {
            if (phase == Phase::killing)
                break; // whoever still holds the pipes has left the group; give up on them
            if (phase == Phase::running)
                outcome.timedOut = true;
            escalate(now);
        }

        std::array<pollfd, 4> fds{};
        std::size_t count = 0;
        // Positions in fds shift as streams close, so each source remembers its own; -1 means it
        // isn't polled this time.
        int slot[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            if (streams[i].open()) {
                slot[i] = static_cast<int>(count);
                fds[count++] = {streams[i].fd.get(), POLLIN, 0};
            }
        }
        int pidSlot = -1;
        // After the exit the pidfd stays readable, so leaving it in the set would make poll return
        // at once on every turn.
        if (!exited && child.pidfd() >= 0) {
            pidSlot = static_cast<int>(count);
            fds[count++] = {child.pidfd(), POLLIN, 0};
        }
        const int wakeSlot = static_cast<int>(count);
        fds[count++] = {wakeFd, POLLIN, 0};

        const int ready =
            ::poll(fds.data(), count, pollTimeout(now, phaseEnd, !exited && child.pidfd() < 0));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            // Nothing sensible is left to wait on; end the child as a time-out would.
            if (phase == Phase::killing)
                break;
            escalate(Clock::now());
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: once the writers are gone poll may report POLLHUP
            // alone, and it takes the read that returns 0 to close the stream.
            if (slot[i] >= 0 && fds[static_cast<std::size_t>(slot[i])].revents != 0)
                streams[i].drain(request.captureLimit, chunk);
        }
        if (pidSlot >= 0 && fds[static_cast<std::size_t>(pidSlot)].revents != 0)
            exited = true;
        if (fds[static_cast<std::size_t>(wakeSlot)].revents != 0) {
            // Reading sets the counter back to 0, or poll would keep waking. The request itself is
            // seen by stop_requested() at the top of the loop.
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(wakeFd, &value, sizeof value);
        }
    }

    streams[0].fd.reset();
    streams[1].fd.reset();
    outcome.exitCode = child.reap();
    return Failure::success(std::move(outcome));
}

} // namespace brimvale::platform
