#include "core/walk/HeldFolders.h"

#include "core/walk/DescriptorBudget.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace brimvale::platform::walking {

namespace {

// The fewest descriptors the bound below ever allows a walk.
constexpr std::size_t fewestOpenFolders = 16;

// Descriptors one walk holds for folders whose subfolders are still to be opened: a share
// of the open-file limit, since several walks run at once.
std::size_t openFolderLimit()
{
    return std::clamp<std::size_t>(DescriptorBudget::openFileLimit() / 16, fewestOpenFolders,
                                   128);
}

std::unique_ptr<FolderIdentity> identityOf(int fd)
{
    const std::optional<FolderIdentity> identity = FolderIdentity::of(fd);
    return identity ? std::make_unique<FolderIdentity>(*identity) : nullptr;
}

} // namespace

int HeldFolders::openFolder(int at, const char *name, int &fd)
{
    int error = m_access.openFolder(*m_boundary, at, name, fd);
    if (!DescriptorBudget::isShortage(error))
        return error;
    {
        const std::lock_guard guard(m_lock);
        evict(1);
    }
    return DescriptorBudget::retrying(
        [&] { return m_access.openFolder(*m_boundary, at, name, fd); });
}

SharedFd HeldFolders::reopened(WalkNode &folder, int &error)
{
    // The root, or one of its later parts.
    if (folder.level == 0)
        return m_root;
    SharedFd base;
    // The names from below the nearest open folder down to `folder`, deepest first.
    std::vector<const std::string *> names{&folder.name};
    FolderIdentity identity;
    {
        const std::lock_guard guard(m_lock);
        if (folder.fd)
            return folder.fd;
        for (WalkNode *above = folder.parent.get(); above != nullptr;
             above = above->parent.get()) {
            if (above->fd || above->level == 0) {
                base = above->fd ? above->fd : m_root;
                break;
            }
            names.push_back(&above->name);
        }
        if (!base || !folder.identity) {
            error = ESTALE;
            return {};
        }
        identity = *folder.identity;
    }
    // Down again by name from the nearest folder still open, never through a link; the
    // folders on the way are counted as the walk's while they are open.
    SharedFd current;
    int at = base->fd.get();
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        int next = -1;
        if (const int failed = openFolder(at, (*name)->c_str(), next)) {
            error = failed;
            return {};
        }
        current = adopt(next);
        at = current->fd.get();
    }
    // Still the very folder that was left, not another made in its place since.
    const std::optional<FolderIdentity> now = FolderIdentity::of(current->fd.get());
    if (!now || *now != identity) {
        error = now ? ESTALE : errno;
        return {};
    }
    SharedFd fresh = std::move(current);
    const std::lock_guard guard(m_lock);
    if (folder.fd)
        return folder.fd;
    if (!folder.dead && folder.unopened > 0)
        hold(folder, fresh);
    return fresh;
}

SharedFd HeldFolders::reopenedPart(WalkNode &part, int &error)
{
    SharedFd fresh = reopened(part, error);
    if (fresh && ::lseek(fresh->fd.get(), part.readOffset, SEEK_SET) < 0) {
        error = errno;
        fresh.reset();
    }
    return fresh;
}

void HeldFolders::letGoWhatItCan()
{
    const std::lock_guard guard(m_lock);
    evict(1);
}

void HeldFolders::hold(WalkNode &node, SharedFd fd)
{
    if (!fd)
        return;
    node.fd = std::move(fd);
    if (!node.holding) {
        node.holding = true;
        m_holding.push_back(&node);
    }
}

void HeldFolders::opened(WalkNode &parent)
{
    if (parent.unopened > 0 && --parent.unopened == 0)
        release(parent);
}

void HeldFolders::release(WalkNode &node)
{
    // The root stays open: every folder opened again is found from it at the latest. Its
    // later parts go like any folder, once their subfolders are open.
    if ((node.level == 0 && !node.part) || !node.fd)
        return;
    node.fd.reset();
    if (node.holding) {
        node.holding = false;
        m_holding.erase(std::find(m_holding.begin(), m_holding.end(), &node));
    }
}

void HeldFolders::forgetWaiting(WalkNode &part)
{
    const auto found = std::find(m_waitingParts.begin(), m_waitingParts.end(), &part);
    if (found != m_waitingParts.end())
        m_waitingParts.erase(found);
}

void HeldFolders::keepWithinBounds()
{
    if (m_open.load() > fewestOpenFolders) {
        if (m_maxOpen == 0)
            m_maxOpen = openFolderLimit();
        if (m_open.load() > m_maxOpen)
            evict(m_maxOpen);
    }
    // All walks together beyond their share: this one keeps what it needs to go on.
    if (m_open.load() > 2 && DescriptorBudget::wouldExceed(0))
        evict(2);
}

void HeldFolders::letGoOfEverything()
{
    for (WalkNode *node : m_holding) {
        node->fd.reset();
        node->holding = false;
    }
    m_holding.clear();
    for (WalkNode *part : m_waitingParts)
        part->readFrom.reset();
    m_waitingParts.clear();
    m_root.reset();
}

void HeldFolders::evict(std::size_t target)
{
    // The shallowest first: their subfolders are the furthest ahead in the walk. A folder a
    // listing still uses stays open until it is done, so no more are let go than the walk
    // holds beyond the target.
    const std::size_t open = m_open.load();
    std::size_t excess = open > target ? open - target : 0;
    while (excess-- > 0) {
        WalkNode *shallowest = nullptr;
        for (WalkNode *node : m_holding) {
            if (node->level > 0 && (shallowest == nullptr || node->level < shallowest->level))
                shallowest = node;
        }
        if (shallowest == nullptr) {
            if (!letGoOfAPart())
                return;
            continue;
        }
        shallowest->identity = identityOf(shallowest->fd->fd.get());
        release(*shallowest);
    }
}

bool HeldFolders::letGoOfAPart()
{
    WalkNode *shallowest = nullptr;
    for (WalkNode *part : m_waitingParts) {
        if (part->readFrom && part->readOffset < 0
            && (shallowest == nullptr || part->level < shallowest->level))
            shallowest = part;
    }
    if (shallowest == nullptr)
        return false;
    const int fd = shallowest->readFrom->fd.get();
    shallowest->readOffset = ::lseek(fd, 0, SEEK_CUR);
    shallowest->identity = identityOf(fd);
    // A folder whose place cannot be told is read on from the descriptor it holds.
    if (shallowest->readOffset < 0 || !shallowest->identity) {
        shallowest->readOffset = std::numeric_limits<off_t>::max();
        return true;
    }
    forgetWaiting(*shallowest);
    shallowest->readFrom.reset();
    return true;
}

} // namespace brimvale::platform::walking
