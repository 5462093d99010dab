/*
 * Writes a shell script named "pkexec" into the fixture's temporary folder and makes it
 * executable.
 */
#include "support/ui/FakePkexec.h"

#include <filesystem>
#include <fstream>

namespace brimvale::test {

std::string FakePkexec::install(const std::string &body)
{
    const std::string executable = path();
    std::filesystem::remove(executable);
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it can be run.
    std::ofstream(executable)
        << "#!/bin/sh\n"
           "[ \"$1\" = --disable-internal-agent ] || { echo 'no option' >&2; exit 99; }\n"
           "shift\n"
        << body << "\n";
    std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
    return executable;
}

std::string FakePkexec::path() const
{
    return m_dir.filePath(QStringLiteral("pkexec")).toStdString();
}

} // namespace brimvale::test
