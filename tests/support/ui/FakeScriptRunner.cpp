/*
 * Replays scripted outcomes to callers of run(), with one mutex guarding the queue, the fallback,
 * the log and the counter.
 */
#include "support/ui/FakeScriptRunner.h"

namespace brimvale::test {

AdministratorScriptOutcome FakeScriptRunner::run(const std::string &command)
{
    std::unique_lock lock(m_mutex);
    m_commands.push_back(command);
    // The command is logged before this wait, so a test can see a held run; the outcome is picked
    // after it, so one queued during the hold still counts.
    m_released.wait(lock, [this] { return !m_held; });
    AdministratorScriptOutcome outcome = m_fallback;
    if (!m_queue.empty()) {
        outcome = std::move(m_queue.front());
        m_queue.pop_front();
    }
    ++m_finished;
    return outcome;
}

void FakeScriptRunner::queue(AdministratorScriptOutcome outcome)
{
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(outcome));
}

void FakeScriptRunner::setFallback(AdministratorScriptOutcome outcome)
{
    const std::lock_guard lock(m_mutex);
    m_fallback = std::move(outcome);
}

void FakeScriptRunner::hold()
{
    const std::lock_guard lock(m_mutex);
    m_held = true;
}

void FakeScriptRunner::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
    }
    // Every held run wakes, as one release ends the hold for all of them.
    m_released.notify_all();
}

std::vector<std::string> FakeScriptRunner::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

int FakeScriptRunner::finished() const
{
    const std::lock_guard lock(m_mutex);
    return m_finished;
}

} // namespace brimvale::test
