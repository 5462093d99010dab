/*
 * Builds, inspects and changes real files, folders and mounts through Linux system calls. The free
 * functions do their work at once, while the classes change something in the constructor and undo
 * it in the destructor, so an object's lifetime is the span of its effect. Mounts and the
 * immutable flag may be refused, so their classes record whether they took hold and unmount or
 * clear only then. Deep chains are built one level at a time through folder descriptors.
 */
#include "support/FileTreeTools.h"

#include "core/platform/Subprocess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brimvale::testing {

namespace {

// Reads the inode flags, changes the immutable bit alone and writes them back, so the item's other
// flags stay. False when the item cannot be opened or either ioctl is refused.
bool setFlag(const std::string &path, bool on)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOFOLLOW makes a link
    // fail rather than flag its target.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

void makeLink(const std::string &target, const std::string &link)
{
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("symlink " + link + ": " + std::strerror(errno));
}

bool itemExists(const std::string &path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

std::int64_t allocatedBytes(const std::string &path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("lstat " + path + ": " + std::strerror(errno));
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> fileSystemOrder(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

TmpfsMount::TmpfsMount(std::string folder)
    : m_folder(std::move(folder))
    , m_mounted(
          ::mount("brimvale-test", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m")
          == 0)
{ }

// MNT_DETACH takes the mount out of the tree even while files in it are open.
TmpfsMount::~TmpfsMount()
{
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

// A remount sets the flags anew, so MS_NOSUID and MS_NODEV are given again to stay in force.
bool TmpfsMount::remountReadOnly()
{
    return m_mounted
        && ::mount("brimvale-test", m_folder.c_str(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=16m")
        == 0;
}

namespace {

// Runs one of the system's tools with its output dropped; true when it exits with 0.
bool runQuietly(const std::string &tool, std::vector<std::string> arguments)
{
    const auto ran = platform::runSubprocess(
        {tool, std::move(arguments), std::nullopt, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, 60, 0});
    return ran && ran.value().exitCode == 0 && !ran.value().timedOut;
}

} // namespace

// The steps are joined with &&, so the first that fails leaves m_mounted false. The image is a
// sparse file of 64 << 20 = 67,108,864 bytes. The fixed hash seed makes equal names hash alike in
// every run, which bears on the order ext4 lists them in.
Ext4ImageMount::Ext4ImageMount(std::string image, std::string folder)
    : m_image(std::move(image))
    , m_folder(std::move(folder))
{
    // 256-byte inodes, so that the file system keeps birth times.
    m_mounted = std::ofstream(m_image).good() && ::truncate(m_image.c_str(), 64 << 20) == 0
        && runQuietly("/sbin/mkfs.ext4",
                      {"-q", "-F", "-I", "256", "-N", "2048", "-E",
                       "hash_seed=5b1d3e2a-7c44-4f0e-9a61-2f8e0c9d4b17", m_image})
        && runQuietly("/bin/mount", {"-o", "loop", m_image, m_folder});
}

// The lazy unmount is used only if the plain one fails, as when the mount is busy. The image is
// removed even if it was never mounted, since a failed constructor may leave it behind.
Ext4ImageMount::~Ext4ImageMount()
{
    if (m_mounted && ::umount2(m_folder.c_str(), 0) != 0)
        ::umount2(m_folder.c_str(), MNT_DETACH);
    ::unlink(m_image.c_str());
}

void buildChain(const std::string &top, int depth)
{
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; fd >= 0 && i < depth; ++i) {
        // An existing "d" counts as a failure here, unlike in makeChain. Closing the upper folder
        // after each step keeps at most two descriptors of the chain open, whatever the depth.
        const int next = ::mkdirat(fd, "d", 0755) == 0
            ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        throw std::runtime_error("cannot build a chain below " + top + ": " + std::strerror(errno));
    const int leaf = ::openat(fd, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ::close(fd);
    const std::string data(10000, 'x');
    const bool written =
        leaf >= 0 && ::write(leaf, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    if (leaf >= 0)
        ::close(leaf);
    if (!written)
        throw std::runtime_error("cannot write the leaf of the chain below " + top);
}

// Changes the soft limit alone: with the hard limit left as it was, the destructor can raise the
// soft one back without privileges. The limit holds for the whole process.
FileLimit::FileLimit(unsigned long soft)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    m_saved = limit.rlim_cur;
    limit.rlim_cur = soft;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

FileLimit::~FileLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = m_saved;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

LinkSwapper::LinkSwapper(std::string folder, std::string aside, std::string target)
    : m_thread(
        [this, folder = std::move(folder), aside = std::move(aside), target = std::move(target)] {
            while (!m_done) {
                if (::rename(folder.c_str(), aside.c_str()) == 0) {
                    ::symlink(target.c_str(), folder.c_str());
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                    ::unlink(folder.c_str());
                    ::rename(aside.c_str(), folder.c_str());
                }
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        })
{ }

LinkSwapper::~LinkSwapper()
{
    // The flag is tested only between rounds, so the thread gets to the renaming back of the
    // folder before the join returns.
    m_done = true;
    m_thread.join();
}

BindMount::BindMount(const std::string &source, std::string target)
    : m_target(std::move(target))
    , m_mounted(::mount(source.c_str(), m_target.c_str(), nullptr, MS_BIND, nullptr) == 0)
{ }

BindMount::~BindMount()
{
    if (m_mounted)
        ::umount2(m_target.c_str(), MNT_DETACH);
}

// Exactly one of the two pointers is set, on which mounted() relies, and that member's own
// destructor unmounts. The source matters only for a bind mount.
FolderMount::FolderMount(Kind kind, const std::string &target, const std::string &source)
{
    if (kind == Kind::tmpfs)
        m_tmpfs = std::make_unique<TmpfsMount>(target);
    else
        m_bind = std::make_unique<BindMount>(source, target);
}

ImmutableFlag::ImmutableFlag(std::string path)
    : m_path(std::move(path))
    , m_set(setFlag(m_path, true))
{ }

// Must run before the tree holding the item is removed, as the flag would block that.
ImmutableFlag::~ImmutableFlag()
{
    if (m_set)
        setFlag(m_path, false);
}

} // namespace brimvale::testing

namespace brimvale::testing {

// Returns -1 when a folder cannot be opened; one that cannot be made ends the chain early with the
// files counted so far. With 10 levels and filesEvery 4, levels 0, 4 and 8 get a file, so 3 is
// returned; a filesEvery of 0 makes none.
int makeChain(const std::string &top, int levels, const std::string &name, int filesEvery,
              std::size_t fileBytes)
{
    ::mkdir(top.c_str(), 0755);
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const std::string bytes(fileBytes, 'x');
    int files = 0;
    for (int level = 0; level < levels; ++level) {
        if (::mkdirat(fd, name.c_str(), 0755) != 0 && errno != EEXIST)
            break;
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd < 0)
            return -1;
        if (filesEvery > 0 && level % filesEvery == 0) {
            const int file = ::openat(fd, "file", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (file >= 0) {
                if (::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()))
                    ++files;
                ::close(file);
            }
        }
    }
    ::close(fd);
    return files;
}

// Does nothing when the folder cannot be opened. Without O_TRUNC a file already there keeps its
// content.
void makeFiles(const std::string &folder, int count)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (int i = 0; i < count; ++i) {
        const std::string name = "f" + std::to_string(i);
        const int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0)
            ::close(file);
    }
    ::close(fd);
}

} // namespace brimvale::testing
