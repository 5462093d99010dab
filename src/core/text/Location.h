#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// A location in the file system: an absolute path in standardized form ("." removed,
// ".." folded into the component before it, no repeated or trailing separator) plus
// the mark that it names a folder. path() never ends in "/" except for the root.
// Standardizing is purely textual; symbolic links are never resolved here.
class Location
{
public:
    // The file-system root, not marked as a folder.
    Location();

    // A relative path is taken relative to the current working folder.
    static Location fromPath(std::string_view path, bool isDirectory = false);
    // For paths already in standardized form (built by a walk from a standardized root);
    // not checked.
    static Location fromStandardized(std::string path, bool isDirectory);

    const std::string &path() const { return m_path; }
    bool isDirectory() const { return m_isDirectory; }
    bool isRoot() const { return m_path.size() == 1; }

    // The path components from the top, without the root separator.
    std::vector<std::string> components() const;
    std::size_t componentCount() const;
    // The last component; "/" for the root.
    std::string lastPathComponent() const;

    // The folder holding this location (the root for the root itself), marked as a folder.
    Location deletingLastPathComponent() const;

    // Appends a relative path of one or more components and standardizes the result.
    Location appending(std::string_view relative, bool isDirectory) const;

    // The same path with or without the folder mark.
    Location withDirectoryMark(bool isDirectory) const;

    // The form with a trailing separator when marked, as file URLs print folders.
    std::string markedPath() const;

    // Exact comparison: letter case and the folder mark count.
    bool operator==(const Location &) const = default;

private:
    Location(std::string path, bool isDirectory);

    std::string m_path;
    bool m_isDirectory = false;
};

// The standardized form of an absolute path text (see Location).
std::string standardizedPath(std::string_view absolutePath);

// Whether the path text `path` is `folder` or lies below it, compared exactly: equal, or
// beginning with `folder` followed by "/" (a `folder` that ends in "/", such as the root, is
// taken as it stands).
bool isSameOrBelow(std::string_view path, std::string_view folder);

// The path of the folder that holds the standardized path `path`; "/" for the root and for
// what lies directly in it.
std::string_view parentPath(std::string_view path);

} // namespace brimvale

template<>
struct std::hash<brimvale::Location>
{
    std::size_t operator()(const brimvale::Location &location) const noexcept
    {
        return std::hash<std::string>{}(location.path()) ^ (location.isDirectory() ? 1u : 0u);
    }
};
