#pragma once

#include "ui/admin/AdministratorScriptRunner.h"

#include <string>
#include <string_view>

namespace brimvale {

// Runs the command through `pkexec /bin/sh`: polkit's agent asks for the password, and the
// command reaches the shell as one argument, exactly as given, with /dev/null as its
// standard input.
//
// The shell prints a marker line before it runs the command, which tells pkexec's own
// failures from the command's: without the marker the command never ran, and pkexec's
// statuses 126 (the prompt was dismissed) and 127 (not authorised) count as a dismissal;
// with it, the command's exit status counts, 0 being success. A failure's message is the
// standard error, or a sentence naming the status when that is empty.
class PkexecScriptRunner final : public AdministratorScriptRunner
{
public:
    static constexpr const char *defaultExecutable = "/usr/bin/pkexec";
    // The shell's first line of output; the outcome's output never holds it.
    static constexpr const char *startMarker = "BRIMVALE-ADMIN-COMMAND-STARTS";

    explicit PkexecScriptRunner(std::string executable = defaultExecutable);

    AdministratorScriptOutcome run(const std::string &command) override;

    // The runner of the process: pkexec as the shell would find it along PATH (absolute
    // folders only), or the usual place when PATH names none.
    static PkexecScriptRunner &platform();

    // The first executable pkexec in the absolute folders of `searchPath`, a PATH value;
    // `defaultExecutable` when there is none.
    static std::string locate(std::string_view searchPath);

    const std::string &executable() const { return m_executable; }

private:
    std::string m_executable;
};

} // namespace brimvale
