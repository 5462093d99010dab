#include "core/walk/ParallelWalk.h"

#include "core/walk/Walk.h"

#include <array>
#include <mutex>
#include <vector>

// Listing: the folders queued in walk order are claimed by the walking thread (the one the
// visitor needs next) and by the pool's helpers (those after it, while the read-ahead bound
// allows), opened from their parent's descriptor (or opened again by name, HeldFolders),
// read a bounded part at a time, judged (EntryJudge) and published: their subfolders are
// queued before them, and the walking thread is woken if it waits.

namespace brimvale::platform {

namespace walking {

namespace {

// A folder is read this many entries at a time (whole kernel buffers, so a little more): a
// huge folder is then counted as it is read, kept within the bound above, and its parts
// looked at by several helpers at once.
constexpr std::size_t partEntries = 2048;
// A folder's first part is smaller: most folders fit in it all the same, and the first parts
// of large folders far ahead of the visitor then leave the bound to the one it is in.
constexpr std::size_t firstPartEntries = 256;

} // namespace

Walk::Walk(const WalkOptions &options, std::stop_token stop, std::shared_ptr<WalkPool> pool,
           const FolderAccess &access)
    : m_options(options)
    , m_access(access)
    , m_stop(std::move(stop))
    , m_pool(pool != nullptr && pool->workers() > 1 ? std::move(pool) : nullptr)
    , m_held(m_lock, access)
    , m_readAhead(m_pool.get())
    , m_judge(options, access)
{ }

bool Walk::runOne()
{
    // A few folders at a time while many wait, to take the lock less often.
    std::array<Claim, 8> claims;
    std::size_t count = 0;
    {
        const std::lock_guard guard(m_lock);
        if (!m_readAhead.helpersMayList())
            return false;
        // Short of descriptors, the walking thread goes on alone: each helper would hold two.
        if (DescriptorBudget::wouldExceed(2))
            return false;
        const std::size_t batch = m_readAhead.batch(m_queue.queued(), claims.size());
        for (WalkNode *node = m_queue.first(); node != nullptr && count < batch;
             node = node->after) {
            if (node->state.load(std::memory_order_relaxed) == WalkNode::State::queued
                && (!node->part || node->reached->load(std::memory_order_relaxed)))
                claims[count++] = m_queue.claim(*node, m_held);
        }
        if (count == 0)
            return false;
        m_readAhead.helperIn();
    }
    for (std::size_t i = 0; i < count; ++i)
        list(std::move(claims[i]), false);
    m_readAhead.helperOut();
    return true;
}

void Walk::letGoWhatItCan()
{
    if (!m_inCallback)
        return;
    // The helpers list no more ahead until the visitor is back: what they would open is the
    // inner walk's to use.
    m_readAhead.lend();
    m_held.letGoWhatItCan();
}

void Walk::list(Claim claim, bool walker)
{
    WalkNode &node = *claim.node;
    if (node.part) {
        int error = 0;
        SharedFd from = std::move(claim.above);
        if (!from)
            from = m_held.reopenedPart(node, error);
        fill(claim.node, std::move(from), error, walker);
        return;
    }
    int error = 0;
    if (!claim.above)
        claim.above = m_held.reopened(*node.parent, error);
    int fd = -1;
    if (claim.above)
        error = m_held.openFolder(claim.above->fd.get(), node.name.c_str(), fd);
    claim.above.reset();
    fill(claim.node, error == 0 ? m_held.adopt(fd) : nullptr, error, walker);
}

void Walk::queueRest(const std::shared_ptr<WalkNode> &node, const SharedFd &held)
{
    auto rest = std::make_shared<WalkNode>();
    rest->parent = node->parent;
    rest->name = node->name;
    rest->pathLength = node->pathLength;
    rest->serial = node->serial;
    rest->level = node->level;
    rest->lookAtAll = node->lookAtAll;
    rest->part = true;
    rest->readFrom = held;
    if (!node->reached)
        node->reached = std::make_shared<std::atomic<bool>>(false);
    rest->reached = node->reached;
    bool offer = false;
    {
        const std::lock_guard guard(m_lock);
        if (node->dead || m_readAhead.ending().load())
            return;
        // Right after this part: its subfolders go before it, so before the rest too.
        m_queue.link(*rest, node->linked ? node->after : nullptr);
        m_queue.added(1);
        if (rest->level > 0)
            m_held.waiting(*rest);
        node->more = std::move(rest);
        offer = m_pool != nullptr && m_readAhead.offerOnce();
    }
    if (offer)
        m_pool->offer(shared_from_this());
    else if (m_pool != nullptr)
        m_pool->wake();
}

void Walk::fill(const std::shared_ptr<WalkNode> &node, SharedFd held, int error, bool walker)
{
    std::vector<WalkItem> items;
    if (walker && !m_spares.empty()) {
        node->entries = std::move(m_spares.back().entries);
        items = std::move(m_spares.back().items);
        m_spares.pop_back();
        node->entries.clear();
        items.clear();
    }
    if (error == 0) {
        thread_local std::vector<char> scratch;
        bool ended = true;
        error = m_access.readEntries(held->fd.get(), node->entries, scratch,
                                     node->part ? partEntries : firstPartEntries, ended);
        // The rest is read by whichever thread comes first, while this part is looked at.
        if (error == 0 && !ended)
            queueRest(node, held);
    }
    std::vector<std::shared_ptr<WalkNode>> children;
    if (error == 0)
        error = m_judge.judge(node, held->fd.get(), items, children, m_readAhead.ending(), m_stop);
    node->items = std::move(items);
    node->children = std::move(children);
    publish(node, std::move(held), error);
}

void Walk::publish(const std::shared_ptr<WalkNode> &node, SharedFd held, int error)
{
    bool offer = false;
    bool more = false;
    std::vector<std::shared_ptr<WalkNode>> unwanted;
    {
        const std::lock_guard guard(m_lock);
        node->error = error;
        if (error != 0)
            node->children.clear();
        if (node->dead || m_readAhead.ending().load()) {
            for (const std::shared_ptr<WalkNode> &child : node->children)
                child->dead = true;
            unwanted = std::move(node->children);
            node->children.clear();
            if (node->more)
                drop(std::move(node->more), unwanted);
            node->more.reset();
        } else {
            m_readAhead.listed(node->items.size());
            // Before the folder's place, or before its next part where it has none.
            WalkNode *at = node->linked            ? node.get()
                : node->more && node->more->linked ? node->more.get()
                                                   : nullptr;
            for (const std::shared_ptr<WalkNode> &child : node->children)
                m_queue.link(*child, at);
            m_queue.added(node->children.size());
            if (!node->children.empty()) {
                node->unopened = node->children.size();
                m_held.hold(*node, std::move(held));
                more = m_pool != nullptr;
                offer = more && m_queue.queued() >= 2 && m_readAhead.offerOnce();
            }
        }
        if (node->linked)
            m_queue.unlink(*node);
        node->state.store(WalkNode::State::listed, std::memory_order_release);
        m_held.keepWithinBounds();
    }
    if (node->awaited.load())
        node->state.notify_all();
    held.reset();
    if (offer)
        m_pool->offer(shared_from_this());
    else if (more)
        m_pool->wake();
}

void Walk::end()
{
    {
        const std::lock_guard guard(m_lock);
        m_readAhead.end();
        m_queue.abandon();
    }
    // A helper still listing uses the caller's options.
    m_readAhead.awaitHelpersOut();
    if (m_readAhead.offered())
        m_pool->withdraw(this);
    const std::lock_guard guard(m_lock);
    m_held.letGoOfEverything();
}

void Walk::drop(std::shared_ptr<WalkNode> node, std::vector<std::shared_ptr<WalkNode>> &doomed)
{
    std::size_t next = doomed.size();
    doomed.push_back(std::move(node));
    for (; next < doomed.size(); ++next) {
        WalkNode &dropped = *doomed[next];
        dropped.dead = true;
        if (dropped.state == WalkNode::State::queued) {
            m_queue.dropped(dropped);
            if (dropped.part) {
                m_held.forgetWaiting(dropped);
                dropped.readFrom.reset();
            } else {
                m_held.opened(*dropped.parent);
            }
        } else if (dropped.state == WalkNode::State::listed && dropped.error == 0) {
            m_readAhead.forgotten(dropped.items.size());
            dropped.items.clear();
            // Children hold their parent: the vector goes, or neither would ever be freed.
            for (std::shared_ptr<WalkNode> &child : dropped.children)
                doomed.push_back(std::move(child));
            dropped.children.clear();
            if (dropped.more)
                doomed.push_back(std::move(dropped.more));
            m_held.release(dropped);
        }
        // A folder being listed is dropped by its lister, which finds it dead.
    }
}

} // namespace walking

Result<Done, FileError> walkInParallel(UniqueFd root, const std::string &rootPath,
                                       const WalkOptions &options, const WalkVisitor &visit,
                                       const WalkErrorHandler &onError, std::stop_token stop,
                                       std::shared_ptr<WalkPool> pool, const FolderAccess &access)
{
    const auto walk =
        std::make_shared<walking::Walk>(options, std::move(stop), std::move(pool), access);
    return walk->run(std::move(root), rootPath, visit, onError);
}

} // namespace brimvale::platform
