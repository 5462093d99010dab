#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale::testing {

// Small helpers for building and inspecting real trees in tests.

// Creates a symbolic link at `link` pointing to `target` (which need not exist).
void makeLink(const std::string &target, const std::string &link);

// Whether anything, a dangling link included, is at `path`.
bool itemExists(const std::string &path);

std::string readText(const std::string &path);

// st_blocks * 512 of the item itself (a link's own blocks).
std::int64_t allocatedBytes(const std::string &path);

// The names in `folder` in the order the file system gives them, without "." and "..".
std::vector<std::string> fileSystemOrder(const std::string &folder);

// Sets the immutable attribute on a file or folder while it lives (chattr +i), so that
// removing or renaming it fails even for root. supported() is false where the file system
// does not offer the attribute.
class ImmutableFlag
{
public:
    explicit ImmutableFlag(std::string path);
    ~ImmutableFlag();
    ImmutableFlag(const ImmutableFlag &) = delete;
    ImmutableFlag &operator=(const ImmutableFlag &) = delete;

    bool supported() const { return m_set; }

private:
    std::string m_path;
    bool m_set = false;
};

// A small tmpfs mounted on an existing folder while it lives: another file system for tests
// that must cross one. mounted() is false where mounting is not permitted.
class TmpfsMount
{
public:
    explicit TmpfsMount(std::string folder);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    // Makes the file system read-only.
    bool remountReadOnly();

private:
    std::string m_folder;
    bool m_mounted = false;
};

} // namespace brimvale::testing
