#pragma once

#include "core/platform/FileManager.h"
#include "core/walk/BriefMutex.h"
#include "core/walk/DescriptorBudget.h"
#include "core/walk/EntryJudge.h"
#include "core/walk/FolderAccess.h"
#include "core/walk/HeldFolders.h"
#include "core/walk/ReadAhead.h"
#include "core/walk/WalkPool.h"
#include "core/walk/WalkQueue.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace brimvale::platform::walking {

// One walk of walkInParallel: the listing of folders by the calling thread and the pool's
// helpers (ParallelWalk.cpp), and their delivery to the visitor in depth-first order on the
// calling thread (OrderedDelivery.cpp). What the walk keeps is split by concern: the queue
// of folders to list (WalkQueue), the descriptors it holds (HeldFolders), how far ahead it
// lists and when helpers may (ReadAhead), the judging of entries (EntryJudge). One lock,
// `m_lock`, guards what they say is under the walk's lock; it is held briefly, never while
// a folder is opened or read or the visitor is called.
class Walk final : public WalkPool::Job,
                   public DescriptorBudget::Holder,
                   public std::enable_shared_from_this<Walk>
{
public:
    Walk(const WalkOptions &options, std::stop_token stop, std::shared_ptr<WalkPool> pool,
         const FolderAccess &access);

    Result<Done, FileError> run(UniqueFd root, const std::string &rootPath,
                                const WalkVisitor &visit, const WalkErrorHandler &onError);
    bool runOne() override;
    // Asked by a walk inside this one's visitor, on this thread, when it is short of
    // descriptors: it never waits for those this walk holds.
    void letGoWhatItCan() override;

private:
    struct Frame
    {
        std::shared_ptr<WalkNode> node;
        std::size_t next = 0;
    };
    using Claim = WalkQueue::Claim;

    // Listing. `walker`: called on the walking thread, which may reuse the listings it is
    // done with.
    void list(Claim claim, bool walker);
    void fill(const std::shared_ptr<WalkNode> &node, SharedFd held, int error, bool walker);
    // Queues the next part of the folder that `node` is a part of.
    void queueRest(const std::shared_ptr<WalkNode> &node, const SharedFd &held);
    void publish(const std::shared_ptr<WalkNode> &node, SharedFd held, int error);
    // With the lock held; what it takes apart goes to `doomed`, to be freed once the lock
    // is let go.
    void drop(std::shared_ptr<WalkNode> node, std::vector<std::shared_ptr<WalkNode>> &doomed);
    void end();

    // Delivery.
    void await(const std::shared_ptr<WalkNode> &node);
    void finished(WalkNode &node);
    void takeApart(std::shared_ptr<WalkNode> top, std::vector<Frame> &stack);

    const WalkOptions &m_options;
    const FolderAccess &m_access;
    // The mount of the root, which the walk never leaves.
    std::optional<MountBoundary> m_boundary;
    std::stop_token m_stop;
    // Held, so that a file manager dropped while one of its walks runs (as the process ends)
    // leaves the walk its pool.
    std::shared_ptr<WalkPool> m_pool;

    BriefMutex m_lock;
    WalkQueue m_queue;
    HeldFolders m_held;
    ReadAhead m_readAhead;
    EntryJudge m_judge;

    // Listings the visitor is done with, kept for the folders the walking thread lists
    // itself, so that a walk on one thread allocates little per folder. Walking thread only.
    struct Spare
    {
        RawDirectory entries;
        std::vector<WalkItem> items;
    };
    std::vector<Spare> m_spares;
    // The walking thread is in the visitor, the error handler or the mount-point answer:
    // only a walk started from there is one that this walk's descriptors can stand in the
    // way of. Its own shortages it meets by letting its own folders go. Walking thread only.
    bool m_inCallback = false;
};

} // namespace brimvale::platform::walking
