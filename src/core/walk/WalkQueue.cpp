/*
 * Keeps the folders to list in a doubly linked list threaded through the nodes by raw pointers
 * that own nothing, with a separate count of those still unclaimed. Claiming changes a node's
 * state and the count but leaves it linked, so its place in walk order is kept.
 */
#include "core/walk/WalkQueue.h"

#include "core/walk/HeldFolders.h"

namespace brimvale::platform::walking {

void WalkQueue::link(WalkNode &node, WalkNode *before)
{
    node.linked = true;
    node.after = before;
    node.before = before != nullptr ? before->before : m_last;
    (node.before != nullptr ? node.before->after : m_first) = &node;
    (before != nullptr ? before->before : m_last) = &node;
}

void WalkQueue::unlink(WalkNode &node)
{
    (node.before != nullptr ? node.before->after : m_first) = node.after;
    (node.after != nullptr ? node.after->before : m_last) = node.before;
    node.before = node.after = nullptr;
    node.linked = false;
}

void WalkQueue::dropped(WalkNode &node)
{
    if (node.linked)
        unlink(node);
    --m_queued;
}

WalkQueue::Claim WalkQueue::claim(WalkNode &node, HeldFolders &held)
{
    node.state.store(WalkNode::State::claimed, std::memory_order_relaxed);
    --m_queued;
    // A later part reads on from its folder's own descriptor, when it still holds it.
    if (node.part) {
        held.forgetWaiting(node);
        return Claim{node.shared_from_this(), std::move(node.readFrom)};
    }
    // The descriptor is copied into the claim before opened() is told, so the listing has its own
    // hold on it whatever becomes of the parent's.
    Claim out{node.shared_from_this(), node.parent->fd};
    held.opened(*node.parent);
    return out;
}

void WalkQueue::abandon()
{
    for (WalkNode *node = m_first; node != nullptr;) {
        // Read first, since the node's links are cleared below.
        WalkNode *next = node->after;
        node->dead = true;
        node->before = node->after = nullptr;
        node->linked = false;
        node = next;
    }
    m_first = m_last = nullptr;
    m_queued = 0;
}

} // namespace brimvale::platform::walking
