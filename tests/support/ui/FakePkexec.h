#pragma once

#include <QTemporaryDir>
#include <string>

namespace brimvale::test {

// Stand-ins for pkexec in a temporary folder. Each insists on the option that keeps prompts
// off the terminal, then does what its body says with the rest of its arguments.
class FakePkexec
{
public:
    // pkexec once the user is authorised: runs the program as the caller.
    static constexpr const char *authorised = "exec \"$@\"";
    // What pkexec prints and returns when the user dismisses the prompt, and when polkit
    // refuses; neither runs the program.
    static constexpr const char *dismissed =
        "echo 'Error executing command as another user: Request dismissed' >&2\n"
        "exit 126";
    static constexpr const char *refused =
        "printf 'Error executing command as another user: Not authorized\\n\\n"
        "This incident has been reported.\\n' >&2\n"
        "exit 127";

    // Writes the executable "pkexec" with this body, replacing the previous one; returns
    // its path.
    std::string install(const std::string &body);
    std::string path() const;

private:
    QTemporaryDir m_dir;
};

} // namespace brimvale::test
