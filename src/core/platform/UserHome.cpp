/*
 * Asks the environment first and reads the password database only when that gives no absolute
 * path; the folder is copied out before the lookup's buffer goes away.
 */
#include "core/platform/UserHome.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace brimvale::platform {

std::optional<std::string> userHomePath()
{
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home);

    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // ERANGE means the buffer was too small, so it doubles and the lookup repeats, for instance
    // with 32768 bytes after 16384.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return std::string(found->pw_dir);
    return std::nullopt;
}

} // namespace brimvale::platform
