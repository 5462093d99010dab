#pragma once

#include "ui/admin/AdministratorScriptRunner.h"

#include <string>

namespace brimvale {

// Runs `pkexec /bin/sh -c COMMAND`: polkit's agent asks for the password, and the command
// reaches the shell as one argument, exactly as given.
//
// Success is an exit status of 0. Status 126 without a word on standard error is pkexec's
// answer to a dismissed prompt. Any other ending is a failure whose message is the standard
// error (pkexec's own or the command's), or a sentence naming the status when that is empty.
class PkexecScriptRunner final : public AdministratorScriptRunner
{
public:
    static constexpr const char *defaultExecutable = "/usr/bin/pkexec";

    explicit PkexecScriptRunner(std::string executable = defaultExecutable);

    AdministratorScriptOutcome run(const std::string &command) override;

    static PkexecScriptRunner &platform();

private:
    std::string m_executable;
};

} // namespace brimvale
