/*
 * Stands in for real tools: the set-up methods all add a rule through addRule(), and execute()
 * answers each run from those rules. A run is recorded and announced first, then waits out the
 * delay, and only then takes its reply, with the stop token checked before and after the wait. One
 * mutex guards rules, calls and delay, and the condition variable serves both waitForCalls() and
 * the delay.
 */
#include "support/FakeCommandRunner.h"

namespace brimvale::testing {

ProcessResult FakeCommandRunner::output(std::string stdout, std::int32_t exitCode,
                                        std::string stderr)
{
    ProcessResult result;
    result.exitCode = exitCode;
    result.stdout = std::move(stdout);
    result.stderr = std::move(stderr);
    return result;
}

FakeCommandRunner &FakeCommandRunner::addRule(ToolID tool,
                                              std::optional<std::vector<std::string>> arguments,
                                              std::vector<Reply> replies)
{
    std::lock_guard guard(m_lock);
    // Rules are kept in the order added, which decides between two that match; each starts at its
    // first reply.
    m_rules.push_back(Rule{tool, std::move(arguments), std::move(replies), 0});
    return *this;
}

FakeCommandRunner &FakeCommandRunner::reply(ToolID tool, std::vector<std::string> arguments,
                                            ProcessResult result)
{
    return addRule(tool, std::move(arguments), {Reply::success(std::move(result))});
}

FakeCommandRunner &FakeCommandRunner::fail(ToolID tool, std::vector<std::string> arguments,
                                           RunError error)
{
    return addRule(tool, std::move(arguments), {Reply::failure(std::move(error))});
}

FakeCommandRunner &FakeCommandRunner::replyToAny(ToolID tool, ProcessResult result)
{
    // No argument list means any arguments. An empty list is different: it matches only a run
    // without arguments.
    return addRule(tool, std::nullopt, {Reply::success(std::move(result))});
}

FakeCommandRunner &FakeCommandRunner::failAny(ToolID tool, RunError error)
{
    return addRule(tool, std::nullopt, {Reply::failure(std::move(error))});
}

FakeCommandRunner &FakeCommandRunner::replies(ToolID tool, std::vector<std::string> arguments,
                                              std::vector<Reply> replies)
{
    // An empty list of replies is accepted, but takeReply() passes over such a rule.
    return addRule(tool, std::move(arguments), std::move(replies));
}

void FakeCommandRunner::setDelay(std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_lock);
    m_delay = delay;
}

std::vector<FakeCommandRunner::Call> FakeCommandRunner::calls() const
{
    std::lock_guard guard(m_lock);
    return m_calls;
}

bool FakeCommandRunner::waitForCalls(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_lock);
    // Runs recorded before this call count too, as the predicate is tested before waiting. Since a
    // run is recorded ahead of its delay, a test can wait here and then stop the run halfway.
    return m_changed.wait_for(lock, limit, [&] { return m_calls.size() >= count; });
}

// Expects m_lock to be held by the caller; locking it again here would deadlock, as the mutex is
// not recursive.
std::optional<FakeCommandRunner::Reply>
FakeCommandRunner::takeReply(ToolID tool, const std::vector<std::string> &arguments) const
{
    const auto give = [](Rule &rule) {
        // With three replies the index goes 0, 1, 2 and then stays at 2, because next stops at 3.
        // An empty list would make size() - 1 wrap around, hence the check for empty replies in
        // both loops.
        const std::size_t index = std::min(rule.next, rule.replies.size() - 1);
        if (rule.next < rule.replies.size())
            ++rule.next;
        return rule.replies[index];
    };
    // The first exact match wins for good: its last reply repeats, so a later rule with the same
    // arguments is never reached.
    for (Rule &rule : m_rules) {
        if (rule.tool == tool && rule.arguments && *rule.arguments == arguments
            && !rule.replies.empty())
            return give(rule);
    }
    for (Rule &rule : m_rules) {
        if (rule.tool == tool && !rule.arguments && !rule.replies.empty())
            return give(rule);
    }
    return std::nullopt;
}

FakeCommandRunner::Reply FakeCommandRunner::execute(ToolID tool,
                                                    const std::vector<std::string> &arguments,
                                                    const std::optional<Location> &workingDirectory,
                                                    double timeout, std::stop_token stop) const
{
    std::unique_lock lock(m_lock);
    // Recorded ahead of the stop check, so cancelled runs appear in calls() as well.
    m_calls.push_back(Call{tool, arguments, workingDirectory, timeout});
    m_changed.notify_all();
    if (stop.stop_requested())
        return Reply::failure(TaskCancelled{});

    // The wait releases the lock, so other runs can start and calls() can be read meanwhile.
    // Replies are therefore handed out in the order the delays end, not the order the runs began.
    if (m_delay.count() > 0) {
        // Nothing ever satisfies the predicate: only the time or the stop ends the wait.
        m_changed.wait_for(lock, stop, m_delay, [] { return false; });
    }
    // Checked before takeReply(), so a cancelled run does not use up a reply of a sequence.
    if (stop.stop_requested())
        return Reply::failure(ProcessError::cancelled());
    if (std::optional<Reply> reply = takeReply(tool, arguments))
        return *reply;
    return Reply::failure(ProcessError::executableNotFound(tool));
}

} // namespace brimvale::testing
