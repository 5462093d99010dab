#pragma once

#include "ui/admin/AdministratorScriptRunner.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace brimvale::test {

// Stands in for the administrator's shell: records each command line and answers with the
// next queued outcome, or with `fallback` when none is queued. Runs can be held until
// released.
class FakeScriptRunner final : public AdministratorScriptRunner
{
public:
    AdministratorScriptOutcome run(const std::string &command) override;

    void queue(AdministratorScriptOutcome outcome);
    void setFallback(AdministratorScriptOutcome outcome);
    void hold();
    void release();
    std::vector<std::string> commands() const;
    // Runs that have returned their outcome.
    int finished() const;

    static AdministratorScriptOutcome output(std::string text)
    {
        return {std::move(text), {}, false, true};
    }
    // The command ran and exited with a non-zero status.
    static AdministratorScriptOutcome exited(std::string text, std::string message)
    {
        return {std::move(text), std::move(message), false, true};
    }
    // The command did not run.
    static AdministratorScriptOutcome failure(std::string message)
    {
        return {{}, std::move(message), false, false};
    }
    static AdministratorScriptOutcome cancelled() { return {{}, {}, true, false}; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::deque<AdministratorScriptOutcome> m_queue;
    AdministratorScriptOutcome m_fallback;
    std::vector<std::string> m_commands;
    bool m_held = false;
    int m_finished = 0;
};

} // namespace brimvale::test
