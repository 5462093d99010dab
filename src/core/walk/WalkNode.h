#pragma once

#include "core/walk/FolderDescriptor.h"
#include "core/walk/FolderIdentity.h"
#include "core/walk/RawDirectory.h"
#include "core/walk/WalkItem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brimvale::platform::walking {

// A folder of a walk, from the moment its parent's listing met it; or a later part of a
// folder read a part at a time, which stands in the walk for the same folder. Which of its
// fields each concern of the walk owns, and under what, is said beside them.
struct WalkNode : std::enable_shared_from_this<WalkNode>
{
    enum class State : unsigned char { queued, claimed, listed };

    // Set when it is made, read by anyone.
    std::shared_ptr<WalkNode> parent;
    // The folder's own name; the root's is its whole path. Paths are built from the chain
    // of names only where they are asked for, so that a deep walk holds a name a level.
    std::string name;
    std::size_t pathLength = 0;
    // Tells this folder apart from every other of the process, for the path caches.
    std::uint64_t serial = 0;
    int level = 0;
    // Every entry is looked at, whatever the options' lookAt answers.
    bool lookAtAll = false;

    // Written by the thread that lists the folder, read once it is listed.
    int error = 0;
    RawDirectory entries;
    std::vector<WalkItem> items;
    std::vector<std::shared_ptr<WalkNode>> children;

    // A later part reads on from `readFrom`, its folder's descriptor. While it waits, the
    // descriptor may be let go like any other (under the walk's lock, HeldFolders): the part
    // then opens the folder again (checked by `identity`) and reads on from `readOffset`.
    bool part = false;
    SharedFd readFrom;
    off_t readOffset = -1;
    // Set once the visitor reaches the folder: only then do helpers read its later parts,
    // so that large folders far ahead hold no more than their first part. Shared by the
    // parts of one folder.
    std::shared_ptr<std::atomic<bool>> reached;
    // The folder's next part, queued once this part is read and the folder goes on; set
    // under the walk's lock.
    std::shared_ptr<WalkNode> more;

    // Changed under the walk's lock; read without it once listed.
    std::atomic<State> state{State::queued};
    // The walking thread waits for the folder to be listed.
    std::atomic<bool> awaited{false};

    // Guarded by the walk's lock. Dropped: nothing below it is listed or kept.
    bool dead = false;
    // The walk-order queue's links (WalkQueue).
    WalkNode *before = nullptr;
    WalkNode *after = nullptr;
    bool linked = false;
    // The descriptors held (HeldFolders): open while subfolders are still to be opened below
    // it, `unopened` of them.
    SharedFd fd;
    bool holding = false;
    std::size_t unopened = 0;
    // Taken when the descriptor is let go early, to check the folder when it is reopened;
    // few folders ever are, so it is kept apart.
    std::unique_ptr<FolderIdentity> identity;

    // A serial no other folder of the process has.
    static std::uint64_t nextSerial()
    {
        static std::atomic<std::uint64_t> serials{0};
        return serials.fetch_add(1, std::memory_order_relaxed) + 1;
    }
};

} // namespace brimvale::platform::walking
