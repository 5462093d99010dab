#include "core/files/FolderChain.h"

#include "core/platform/PathResolver.h"
#include "core/walk/DescriptorBudget.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace brimvale::platform {

namespace {

constexpr int chainFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

Result<int, FileError> failure(int code)
{
    return Result<int, FileError>::failure(FileError::fromErrno(code));
}

} // namespace

FolderChain::FolderChain(bool followsLinks, std::size_t maxOpen)
    : m_followsLinks(followsLinks)
    // The walks take most of a low open-file limit; what they leave is shared by a session's
    // chains and the files the program reads, so a chain keeps a quarter of it at most.
    , m_maxOpen(std::max<std::size_t>(std::min(maxOpen, DescriptorBudget::keptForTheRest() / 4), 2))
{ }

int FolderChain::reset(const Location &anchor)
{
    clear();
    Result<UniqueFd, FileError> opened = openResolved(anchor.path(), chainFlags);
    if (!opened)
        return opened.error().code;
    struct stat st
    {
    };
    if (::fstat(opened.value().get(), &st) != 0)
        return errno;
    m_anchor = anchor.path();
    m_path = anchor.path();
    m_levels.push_back(Level{m_path.size(), std::move(opened).value(), st.st_dev, st.st_ino});
    return 0;
}

bool FolderChain::reach(std::size_t index)
{
    if (index == 0 || index >= m_lowestOpen)
        return true;
    for (std::size_t i = m_lowestOpen; i > index; --i) {
        Level &above = m_levels[i - 1];
        UniqueFd reopened(::openat(m_levels[i].fd.get(), "..", chainFlags));
        struct stat st
        {
        };
        if (!reopened || ::fstat(reopened.get(), &st) != 0 || st.st_dev != above.device
            || st.st_ino != above.inode)
            return false;
        above.fd = std::move(reopened);
        // Cut off by the caller: no descriptor piles up on the way.
        m_levels[i].fd.reset();
        m_lowestOpen = i - 1;
    }
    return true;
}

bool FolderChain::cutTo(std::size_t count)
{
    // The new deepest level must hold its descriptor, or nothing below could be reached.
    if (!reach(count - 1))
        return false;
    m_levels.resize(count);
    m_path.resize(m_levels.back().end);
    m_lowestOpen = std::max<std::size_t>(std::min(m_lowestOpen, count - 1), 1);
    return true;
}

void FolderChain::clear()
{
    m_levels.clear();
    m_anchor.clear();
    m_path.clear();
    m_lowestOpen = 1;
}

int FolderChain::descend(std::string_view name)
{
    Level &deepest = m_levels.back();
    const std::string component(name);
    const int fd = m_followsLinks ? ::openat(deepest.fd.get(), component.c_str(), chainFlags)
                                  : openWithin(deepest.fd.get(), component, chainFlags);
    if (fd < 0)
        return errno;
    if (m_path.size() != 1)
        m_path += '/';
    m_path += name;
    m_levels.push_back(Level{m_path.size(), UniqueFd(fd), 0, 0});
    // Let the shallowest open descriptor go, keeping what the climb back checks.
    struct stat st
    {
    };
    if (m_levels.size() - m_lowestOpen > m_maxOpen
        && ::fstat(m_levels[m_lowestOpen].fd.get(), &st) == 0) {
        Level &let = m_levels[m_lowestOpen];
        let.device = st.st_dev;
        let.inode = st.st_ino;
        let.fd.reset();
        ++m_lowestOpen;
    }
    return 0;
}

Result<int, FileError> FolderChain::open(std::string_view path, const Location &anchor)
{
    if (!isSameOrBelow(path, anchor.path()))
        return failure(EINVAL);
    if (m_levels.empty() || m_anchor != anchor.path()) {
        if (const int error = reset(anchor))
            return failure(error);
    }

    // The deepest level that is the folder or holds it. Consecutive paths mostly share all
    // of the shorter one, which one memcmp tells.
    const std::size_t shorter = std::min(path.size(), m_path.size());
    std::size_t common = shorter;
    if (std::memcmp(path.data(), m_path.data(), shorter) != 0)
        common = static_cast<std::size_t>(
            std::mismatch(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(shorter),
                          m_path.begin())
                .first
            - path.begin());
    std::size_t keep = m_levels.size() - 1;
    while (keep > 0) {
        const std::size_t end = m_levels[keep].end;
        if (end <= common && (end == path.size() || path[end] == '/'))
            break;
        --keep;
    }
    if (!cutTo(keep + 1)) {
        if (const int error = reset(anchor))
            return failure(error);
    }

    std::size_t pos = m_path.size() == 1 ? 1 : m_path.size() + 1;
    while (pos < path.size() + 1 && m_path.size() < path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string_view::npos)
            next = path.size();
        if (const int error = descend(path.substr(pos, next - pos)))
            return Result<int, FileError>::failure(resolutionError(error));
        pos = next + 1;
    }
    return Result<int, FileError>::success(m_levels.back().fd.get());
}

void FolderChain::forget(const Location &item)
{
    std::size_t keep = m_levels.size();
    while (
        keep > 0
        && isSameOrBelow(std::string_view(m_path).substr(0, m_levels[keep - 1].end), item.path()))
        --keep;
    if (keep == 0 || !cutTo(keep))
        clear();
}

} // namespace brimvale::platform
