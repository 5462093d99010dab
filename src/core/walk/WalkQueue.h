#pragma once

#include "core/walk/WalkNode.h"

#include <cstddef>
#include <memory>

namespace brimvale::platform::walking {

class HeldFolders;

// The folders waiting to be listed, in walk order, and their claiming. A folder's subfolders
// are linked right before it (before its next part where it has left the queue), so the
// first folder queued is always the next one the visitor will need. Guarded by the walk's
// lock, all of it.
class WalkQueue
{
public:
    // A folder taken to be listed, with its parent's descriptor (a later part: its own
    // folder's) when that is still open.
    struct Claim
    {
        std::shared_ptr<WalkNode> node;
        SharedFd above;
    };

    WalkNode *first() const { return m_first; }
    // Folders queued and not claimed nor dropped.
    std::size_t queued() const { return m_queued; }

    // Links `node` before `before`, at the end when it is null; `added` counts what was.
    void link(WalkNode &node, WalkNode *before);
    void added(std::size_t count) { m_queued += count; }
    void unlink(WalkNode &node);
    // A queued folder dropped before it was claimed.
    void dropped(WalkNode &node);
    // Takes the queued folder `node` to be listed; the claim holds the descriptor it lists
    // from, so the parent need not hold it for this child any longer.
    Claim claim(WalkNode &node, HeldFolders &held);
    // The walk ends: every folder still linked is dead, and the queue empty.
    void abandon();

private:
    // Exactly the nodes whose `linked` is set, in walk order, through their before/after
    // links; a folder being listed keeps its place until it is published.
    WalkNode *m_first = nullptr;
    WalkNode *m_last = nullptr;
    // The linked nodes still in state queued.
    std::size_t m_queued = 0;
};

} // namespace brimvale::platform::walking
