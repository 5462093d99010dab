#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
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

// A chain of `depth` folders named "d" below the folder `top`, built relative to
// descriptors because its path outgrows PATH_MAX, with a file "leaf" of 10,000 bytes at the
// bottom. Throws when it cannot be built.
void buildChain(const std::string &top, int depth);

// Lowers the soft limit of open files while it lives.
class FileLimit
{
public:
    explicit FileLimit(unsigned long soft);
    ~FileLimit();
    FileLimit(const FileLimit &) = delete;
    FileLimit &operator=(const FileLimit &) = delete;

private:
    unsigned long m_saved = 0;
};

// Keeps swapping the folder `folder` for a link to `target` on a thread of its own while it
// lives, as a program running at the same time might: the folder is renamed to `aside`, the
// link stands in its place for a moment, and the folder comes back.
class LinkSwapper
{
public:
    LinkSwapper(std::string folder, std::string aside, std::string target);
    ~LinkSwapper();
    LinkSwapper(const LinkSwapper &) = delete;
    LinkSwapper &operator=(const LinkSwapper &) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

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

// A small ext4 file system, made in the image file `image` and mounted on `folder` through a
// loop device while it lives: ext4 hands a freed inode out again at once, which a tmpfs does
// not. mounted() is false where the tools or loop devices are not to be had.
class Ext4ImageMount
{
public:
    Ext4ImageMount(std::string image, std::string folder);
    ~Ext4ImageMount();
    Ext4ImageMount(const Ext4ImageMount &) = delete;
    Ext4ImageMount &operator=(const Ext4ImageMount &) = delete;

    bool mounted() const { return m_mounted; }

private:
    std::string m_image;
    std::string m_folder;
    bool m_mounted = false;
};

// A bind mount of an existing folder or file onto another while it lives: the same file
// system seen a second time, with the same device number. mounted() is false where mounting
// is not permitted.
class BindMount
{
public:
    BindMount(const std::string &source, std::string target);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool mounted() const { return m_mounted; }

private:
    std::string m_target;
    bool m_mounted = false;
};

// Another mount on an existing folder while it lives, of either kind: a fresh tmpfs (another
// file system) or a bind mount of `source` (the same file system, seen again), for tests
// that run one case per kind. mounted() is false where mounting is not permitted.
class FolderMount
{
public:
    enum class Kind { tmpfs, bind };

    FolderMount(Kind kind, const std::string &target, const std::string &source = {});

    bool mounted() const { return m_tmpfs ? m_tmpfs->mounted() : m_bind->mounted(); }
    static const char *name(Kind kind) { return kind == Kind::tmpfs ? "tmpfs" : "bind mount"; }

private:
    std::unique_ptr<TmpfsMount> m_tmpfs;
    std::unique_ptr<BindMount> m_bind;
};

} // namespace brimvale::testing

namespace brimvale::testing {

// Makes a chain of `levels` folders named `name` below the folder `top` (made if missing),
// with a file of `fileBytes` bytes named "file" in every `filesEvery`-th level; returns the
// number of files made. Relative opens, so the chain may be far deeper than PATH_MAX.
int makeChain(const std::string &top, int levels, const std::string &name, int filesEvery,
              std::size_t fileBytes);

// Makes `count` empty files named "f0", "f1", ... in the existing folder `folder`.
void makeFiles(const std::string &folder, int count);

} // namespace brimvale::testing
