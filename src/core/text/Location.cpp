/*
 * Handles absolute paths as text: apart from asking for the working folder, nothing here consults
 * the file system, so links stay unresolved and a path need not exist. fromPath() and appending()
 * use standardizedPath() to get one form, with a leading slash, no empty, "." or ".." parts, and
 * no trailing slash except in "/". The other methods cut at slashes and count them on the strength
 * of that form, so fromStandardized(), which stores its text unchanged, must be given a path
 * already in it.
 */
#include "core/text/Location.h"

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace brimvale {

namespace {

std::string currentWorkingFolder()
{
    std::size_t size = 4096;
    for (;;) {
        auto buffer = std::make_unique<char[]>(size);
        if (::getcwd(buffer.get(), size) != nullptr)
            return buffer.get();
        // ERANGE means the buffer was too small and a doubled one is tried; any other failure
        // falls back to the root.
        if (errno != ERANGE)
            return "/";
        size *= 2;
    }
}

} // namespace

std::string standardizedPath(std::string_view absolutePath)
{
    // Views into the argument, joined only at the end: "/a/./b//../c" leaves "a" and "c" and gives
    // "/a/c".
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < absolutePath.size()) {
        std::size_t next = absolutePath.find('/', pos);
        if (next == std::string_view::npos)
            next = absolutePath.size();
        std::string_view part = absolutePath.substr(pos, next - pos);
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            // A ".." at the top has nothing to remove and stays at the root.
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    if (parts.empty())
        return "/";
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

bool isSameOrBelow(std::string_view path, std::string_view folder)
{
    if (!path.starts_with(folder))
        return false;
    // The match must end at a component boundary: "/a/bc" begins with "/a/b" but is not below it.
    // A folder of "/" brings its own boundary, and the size test comes first so that the index
    // stays in range.
    return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// The result is a view into `path` unless it is "/", so it must not outlive that text.
std::string_view parentPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string_view::npos ? std::string_view("/")
                                                         : path.substr(0, slash);
}

Location::Location()
    : m_path("/")
{ }

Location::Location(std::string path, bool isDirectory)
    : m_path(std::move(path))
    , m_isDirectory(isDirectory)
{ }

Location Location::fromPath(std::string_view path, bool isDirectory)
{
    if (!path.empty() && path.front() == '/')
        return Location(standardizedPath(path), isDirectory);
    // A relative path is resolved against the working folder at the time of the call; an empty one
    // gives that folder itself.
    std::string absolute = currentWorkingFolder();
    absolute += '/';
    absolute += path;
    return Location(standardizedPath(absolute), isDirectory);
}

Location Location::fromStandardized(std::string path, bool isDirectory)
{
    return Location(std::move(path), isDirectory);
}

std::vector<std::string> Location::components() const
{
    std::vector<std::string> out;
    // Starts past the leading slash, so the root gives an empty list.
    std::size_t pos = 1;
    while (pos < m_path.size()) {
        std::size_t next = m_path.find('/', pos);
        if (next == std::string::npos)
            next = m_path.size();
        out.emplace_back(m_path, pos, next - pos);
        pos = next + 1;
    }
    return out;
}

std::size_t Location::componentCount() const
{
    if (isRoot())
        return 0;
    // Each component has one slash before it: "/a/b" counts 2. The root's slash has no component,
    // hence the test above.
    std::size_t count = 0;
    for (char c : m_path)
        count += c == '/' ? 1 : 0;
    return count;
}

std::string Location::lastPathComponent() const
{
    if (isRoot())
        return "/";
    return m_path.substr(m_path.rfind('/') + 1);
}

Location Location::deletingLastPathComponent() const
{
    std::size_t slash = m_path.rfind('/');
    // For "/a" the cut would leave an empty path; the root itself also comes here and stays the
    // root.
    if (slash == 0)
        return Location("/", true);
    return Location(m_path.substr(0, slash), true);
}

// A leading slash in `relative` makes no difference, since empty parts are dropped, but ".." parts
// can lead out of this folder: "/a/b" with "../c" gives "/a/c".
Location Location::appending(std::string_view relative, bool isDirectory) const
{
    std::string joined = m_path;
    joined += '/';
    joined += relative;
    return Location(standardizedPath(joined), isDirectory);
}

Location Location::withDirectoryMark(bool isDirectory) const
{
    return Location(m_path, isDirectory);
}

std::string Location::markedPath() const
{
    // The root already ends in a slash and must not get a second one.
    if (m_isDirectory && !isRoot())
        return m_path + '/';
    return m_path;
}

} // namespace brimvale
