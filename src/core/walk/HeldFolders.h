#pragma once

#include "core/walk/BriefMutex.h"
#include "core/walk/FolderAccess.h"
#include "core/walk/WalkNode.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace brimvale::platform::walking {

// The descriptors one walk holds: the root's, open until the walk ends; a folder's while
// subfolders are still to be opened below it; a later part's folder while the part waits.
// Above a bound (a share of the open-file limit, and less when all walks together go beyond
// theirs) the shallowest are let go, and opened again by name from the nearest folder still
// open, each accepted only when it is still the very folder that was left (FolderIdentity).
// Members marked so are called with the walk's lock held; the others take it themselves.
class HeldFolders
{
public:
    HeldFolders(BriefMutex &lock, const FolderAccess &access)
        : m_lock(lock)
        , m_access(access)
    { }

    // The mount the walk keeps to, known once the root is looked at.
    void keepTo(const MountBoundary &boundary) { m_boundary = &boundary; }
    // Counts `fd` as one of the walk's, closed when the last user lets go.
    SharedFd adopt(int fd) { return std::make_shared<FolderDescriptor>(fd, m_open); }
    void holdRoot(SharedFd root) { m_root = std::move(root); }
    const SharedFd &root() const { return m_root; }

    // Opens `name` in `at`; when descriptors are short, lets its own go and tries again
    // once some are free.
    int openFolder(int at, const char *name, int &fd);
    // The folder `folder` open again, when it let its descriptor go; ESTALE in `error` when it
    // is not the folder it was.
    SharedFd reopened(WalkNode &folder, int &error);
    // The folder of a later part that let its descriptor go, open again where it read to.
    SharedFd reopenedPart(WalkNode &part, int &error);
    // Lets go of all but the root, for a walk inside the visitor short of descriptors.
    void letGoWhatItCan();

    // With the lock held: `node` holds `fd` for its subfolders.
    void hold(WalkNode &node, SharedFd fd);
    // With the lock held: one of `parent`'s subfolders is open; the last lets it go.
    void opened(WalkNode &parent);
    // With the lock held: `node` holds nothing any longer.
    void release(WalkNode &node);
    // With the lock held: the later part `part` waits, holding its folder's descriptor.
    void waiting(WalkNode &part) { m_waitingParts.push_back(&part); }
    void forgetWaiting(WalkNode &part);
    // With the lock held, after a listing: back within the bounds.
    void keepWithinBounds();
    // With the lock held: the walk ends, everything is let go.
    void letGoOfEverything();

private:
    // With the lock held: lets go of the shallowest folders held until the walk holds at
    // most `target`, as far as it can.
    void evict(std::size_t target);
    // With the lock held: lets go of the shallowest later part's; false when none can.
    bool letGoOfAPart();

    BriefMutex &m_lock;
    const FolderAccess &m_access;
    const MountBoundary *m_boundary = nullptr;
    // Every folder opened again is found from it at the latest.
    SharedFd m_root;
    // Descriptors of this walk open now, whoever holds them (a listing, a claim, a node).
    std::atomic<std::size_t> m_open{0};
    // Known once the walk holds more than a few descriptors (most never do): the limit is
    // read then, so that a small walk makes no call for it. Under the lock.
    std::size_t m_maxOpen = 0;
    // Under the lock: the nodes whose `holding` is set, each with its descriptor in `fd`.
    std::vector<WalkNode *> m_holding;
    // Under the lock: later parts below the root still queued, each with `readFrom` set
    // unless it let it go.
    std::vector<WalkNode *> m_waitingParts;
};

} // namespace brimvale::platform::walking
