#pragma once

#include "core/process/CommandExecuting.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brimvale::testing {

// A CommandExecuting that replays recorded tool output instead of launching anything.
//
// Rules match a tool with exact arguments, or a tool with any arguments; exact rules are
// tried first, then in the order they were added. A rule with several replies gives them
// one after the other and repeats the last. A run that no rule matches fails with
// executableNotFound(tool), as on a machine without the tool. Every run is recorded.
//
// Like the real runner it honours the stop token: a stop requested before the run fails
// with TaskCancelled, a stop during the delay or before the reply with cancelled. Safe to
// use from several threads at once.
class FakeCommandRunner final : public CommandExecuting
{
public:
    using Reply = Result<ProcessResult, RunError>;

    struct Call
    {
        ToolID tool;
        std::vector<std::string> arguments;
        std::optional<Location> workingDirectory;
        double timeout = 0;

        bool operator==(const Call &) const = default;
    };

    // A finished run: exit status and both streams.
    static ProcessResult output(std::string stdout, std::int32_t exitCode = 0,
                                std::string stderr = {});

    FakeCommandRunner &reply(ToolID tool, std::vector<std::string> arguments, ProcessResult result);
    FakeCommandRunner &fail(ToolID tool, std::vector<std::string> arguments, RunError error);
    FakeCommandRunner &replyToAny(ToolID tool, ProcessResult result);
    FakeCommandRunner &failAny(ToolID tool, RunError error);
    // Several replies for one exact call, given in turn.
    FakeCommandRunner &replies(ToolID tool, std::vector<std::string> arguments,
                               std::vector<Reply> replies);

    // Every run waits this long before it replies, ending early when the stop is requested.
    void setDelay(std::chrono::milliseconds delay);

    std::vector<Call> calls() const;
    // Waits until at least `count` runs have started; false when `limit` passes first.
    bool waitForCalls(std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

protected:
    Reply execute(ToolID tool, const std::vector<std::string> &arguments,
                  const std::optional<Location> &workingDirectory, double timeout,
                  std::stop_token stop) const override;

private:
    struct Rule
    {
        ToolID tool;
        std::optional<std::vector<std::string>> arguments;
        std::vector<Reply> replies;
        std::size_t next = 0;
    };

    FakeCommandRunner &addRule(ToolID tool, std::optional<std::vector<std::string>> arguments,
                               std::vector<Reply> replies);
    std::optional<Reply> takeReply(ToolID tool, const std::vector<std::string> &arguments) const;

    mutable std::mutex m_lock;
    mutable std::condition_variable_any m_changed;
    mutable std::vector<Rule> m_rules;
    mutable std::vector<Call> m_calls;
    std::chrono::milliseconds m_delay{0};
};

} // namespace brimvale::testing
