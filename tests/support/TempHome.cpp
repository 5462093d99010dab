/*
 * Creates a throwaway directory tree and redirects the process environment to it for as long as an
 * instance lives. The constructor saves both variables before it changes them; the destructor
 * deletes the tree and then puts them back. The writers take paths relative to the fake home,
 * create missing parent folders and return the full path. The environment belongs to the whole
 * process, so overlapping instances must end in reverse order of creation, or a stale value gets
 * restored.
 */
#include "support/TempHome.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brimvale::testing {

namespace {

std::optional<std::string> currentValue(const char *name)
{
    if (const char *value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

void restore(const char *name, const std::optional<std::string> &value)
{
    // A variable that was unset is removed again, while one that was set to an empty string comes
    // back as empty.
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

TempHome::TempHome()
    : m_savedHome(currentValue("HOME"))
    , m_savedXdg(currentValue("XDG_DATA_HOME"))
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/brimvale-test-XXXXXX";
    // mkdtemp writes the generated name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_root = buffer.data();
    m_home = m_root + "/home";
    // Done before the environment changes: if this throws, the destructor does not run, and HOME
    // still has its old value.
    std::filesystem::create_directories(m_home);
    ::setenv("HOME", m_home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
}

TempHome::~TempHome()
{
    std::error_code ignored;
    // Tests may leave immutable files behind on purpose; best effort only.
    std::filesystem::remove_all(m_root, ignored);
    restore("HOME", m_savedHome);
    restore("XDG_DATA_HOME", m_savedXdg);
}

std::string TempHome::writeFile(const std::string &homeRelative, std::size_t size) const
{
    const std::string path = m_home + "/" + homeRelative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string chunk(4096, 'x');
    // A size of 10000 is written as 4096, 4096 and 1808 bytes; size 0 skips the loop and leaves an
    // empty file.
    for (std::size_t written = 0; written < size;) {
        const std::size_t n = std::min(chunk.size(), size - written);
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        written += n;
    }
    // Closing flushes the buffered bytes, so a late write error shows in the stream state tested
    // next.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempHome::writeText(const std::string &homeRelative, const std::string &text) const
{
    const std::string path = m_home + "/" + homeRelative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempHome::makeFolder(const std::string &homeRelative) const
{
    const std::string path = m_home + "/" + homeRelative;
    std::filesystem::create_directories(path);
    return path;
}

} // namespace brimvale::testing
