/*
 * Runs a test body in a forked child under an address space limit and turns the way the child
 * ended into a text. The child answers through its exit status alone, so what the body changes in
 * its own memory does not reach the caller.
 */
#include "support/MemoryLimit.h"

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIMVALE_TEST_SANITIZED 1
#else
#define BRIMVALE_TEST_SANITIZED 0
#endif

namespace brimvale::testing {

namespace {

// The process's address space now, from /proc.
std::size_t addressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line gives kilobytes, as in "VmSize: 10240 kB": after the 7 characters of the label,
        // stoull skips the blanks and stops at the unit, giving 10240 * 1024 = 10,485,760 bytes.
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

enum Outcome : int { passed = 0, answeredFalse = 1, refused = 2, threw = 3, unlimited = 4 };

} // namespace

std::string withinAddressSpace(std::size_t bytes, const std::function<bool()> &body)
{
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return "cannot fork";
    if (child == 0) {
        int outcome = passed;
        try {
            if (!BRIMVALE_TEST_SANITIZED) {
                // Each thread's malloc arena reserves tens of megabytes it may never use: one
                // arena for all keeps the limit about what is allocated.
                ::mallopt(M_ARENA_MAX, 1);
                const std::size_t now = addressSpace();
                rlimit limit{static_cast<rlim_t>(now + bytes), static_cast<rlim_t>(now + bytes)};
                // A size of 0 means it could not be read, and a limit counted from 0 would ignore
                // what is already in use.
                if (now == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                    ::_exit(unlimited);
            }
            outcome = body() ? passed : answeredFalse;
        } catch (const std::bad_alloc &) {
            outcome = refused;
        } catch (...) {
            outcome = threw;
        }
        ::_exit(outcome);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return "lost the child";
    // The exit status has a meaning only after a normal exit, so a signal is looked for first.
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case passed:
        return "";
    case answeredFalse:
        return "the result was wrong";
    case refused:
        return "an allocation was refused";
    case threw:
        return "an exception was thrown";
    case unlimited:
        return "cannot set the limit";
    default:
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
}

} // namespace brimvale::testing
