#include "core/walk/Walk.h"

#include <cerrno>
#include <dirent.h>
#include <mutex>

// Delivery: the visitor and the error handler are called on the walking thread alone, in
// the order and with the entries of a depth-first walk, whatever order the folders were
// listed in. The stack below holds the folders the visitor is in; each folder to enter is
// awaited (or listed by the walking thread itself when no helper has claimed it yet).

namespace brimvale::platform::walking {

Result<Done, FileError> Walk::run(UniqueFd root, const std::string &rootPath,
                                  const WalkVisitor &visit, const WalkErrorHandler &onError)
{
    EntryStatus rootStatus;
    if (const int error = m_access.lookAt(root.get(), "", rootStatus))
        return Result<Done, FileError>::failure(FileError::fromErrno(error));
    m_boundary.emplace(rootStatus);
    m_held.keepTo(*m_boundary);
    m_judge.keepTo(*m_boundary);
    auto top = std::make_shared<WalkNode>();
    top->name = rootPath;
    top->pathLength = rootPath.size();
    top->serial = WalkNode::nextSerial();
    std::vector<Frame> stack;
    // However the walk returns, a visitor or an error handler that throws included, its
    // helpers are done with it and what it holds is given back before it does.
    struct Ending
    {
        Walk &walk;
        std::shared_ptr<WalkNode> &top;
        std::vector<Frame> &stack;
        ~Ending()
        {
            walk.end();
            walk.takeApart(std::move(top), stack);
        }
    } const ending{*this, top, stack};
    const DescriptorBudget::HeldHere here(*this);
    m_held.holdRoot(m_held.adopt(root.release()));
    fill(top, m_held.root(), 0, true);
    if (top->error != 0 && top->error != ECANCELED)
        return Result<Done, FileError>::failure(FileError::fromErrno(top->error));

    std::string path = rootPath;
    // Marks the time in a callback, also when it throws.
    const auto calling = [this](auto &&call) {
        struct Inside
        {
            bool &flag;
            ~Inside() { flag = false; }
        } const inside{m_inCallback = true};
        return call();
    };
    const auto report = [&](bool isFolder, int error) {
        if (onError)
            calling([&] {
                onError(Location::fromStandardized(path, isFolder), FileError::fromErrno(error));
            });
    };
    // A mount point is never visited; its answer may stop the walk.
    const auto mountPointMet = [&](int level, FileType type) {
        return m_options.onMountPoint
            && calling([&] {
                   return m_options.onMountPoint(WalkEntry{path, level, type, 0, false, false});
               })
            == WalkAction::stop;
    };

    // The root outlives the stack: it holds its descriptor until the walk ends.
    stack.push_back(Frame{top, 0});
    // Waits until a folder to enter is listed: a stop ends the walk (the folder kept for the
    // clean-up), a mount point is passed over unless its answer ends the walk.
    enum class Next { carryOn, nextEntry, end };
    const auto settle = [&](std::shared_ptr<WalkNode> &child, int level, FileType type) {
        await(child);
        if (m_stop.stop_requested()) {
            stack.push_back(Frame{std::move(child), 0});
            return Next::end;
        }
        if (child->error == EXDEV)
            return mountPointMet(level, type) ? Next::end : Next::nextEntry;
        return Next::carryOn;
    };
    // The visitor is in the folder: its later parts may be read by the helpers.
    const auto enter = [this](const WalkNode &folder) {
        if (folder.reached && !folder.reached->exchange(true) && m_pool != nullptr)
            m_pool->wakeAll();
    };
    enter(*top);
    // Entries reached and not yet taken off the count of those read ahead: taken off a
    // batch at a time, since the helpers read the count.
    std::size_t reached = 0;
    while (!stack.empty() && !m_stop.stop_requested()) {
        Frame &frame = stack.back();
        WalkNode &folder = *frame.node;
        if (frame.next == folder.items.size() && folder.more) {
            // The folder's next part stands in for it.
            std::shared_ptr<WalkNode> rest = std::move(folder.more);
            const std::size_t length = folder.pathLength;
            finished(folder);
            frame = Frame{rest, 0};
            await(rest);
            if (rest->error != 0 && rest->error != ECANCELED) {
                path.resize(length);
                report(true, rest->error);
            }
            continue;
        }
        if (frame.next == folder.items.size()) {
            finished(folder);
            stack.pop_back();
            continue;
        }
        if (++reached == 256) {
            m_readAhead.visited(reached);
            reached = 0;
        }
        const std::size_t index = frame.next++;
        const WalkItem &item = folder.items[index];
        if (item.hidden)
            continue;

        path.resize(folder.pathLength);
        if (folder.pathLength != 1)
            path += '/';
        path += folder.entries.name(index);
        if (item.error != 0) {
            report(folder.entries.type(index) == DT_DIR, item.error);
            continue;
        }
        const int level = folder.level + 1;
        if (item.mountPoint) {
            if (mountPointMet(level, item.type))
                break;
            continue;
        }
        std::shared_ptr<WalkNode> child;
        if (item.child >= 0)
            child = std::move(folder.children[static_cast<std::size_t>(item.child)]);
        // A folder the listing did not look at is known to lie on the root's mount only once
        // it is opened.
        if (child && !item.lookedAt) {
            const Next next = settle(child, level, item.type);
            if (next == Next::end)
                break;
            if (next == Next::nextEntry)
                continue;
        }
        const WalkAction action = calling([&] {
            return visit(WalkEntry{path, level, item.type, item.lookedAt ? item.allocatedSize : 0,
                                   item.isPackage, item.lookedAt, item.admission, item.linkCount,
                                   item.identity});
        });
        m_readAhead.visitorBack();
        if (!child) {
            if (action == WalkAction::stop)
                break;
            continue;
        }
        if (action == WalkAction::stop) {
            stack.push_back(Frame{std::move(child), 0});
            break;
        }
        if (action == WalkAction::skipDescendants) {
            std::vector<std::shared_ptr<WalkNode>> doomed;
            const std::lock_guard guard(m_lock);
            drop(std::move(child), doomed);
            continue;
        }
        // Mounted on, perhaps, since it was looked at.
        const Next next = settle(child, level, item.type);
        if (next == Next::end)
            break;
        if (next == Next::nextEntry)
            continue;
        if (child->error != 0) {
            report(true, child->error);
            continue;
        }
        enter(*child);
        stack.push_back(Frame{std::move(child), 0});
    }
    return Result<Done, FileError>::success(Done{});
}

void Walk::takeApart(std::shared_ptr<WalkNode> top, std::vector<Frame> &stack)
{
    // What was read and never reached: children hold their parents, so the tree is taken
    // apart by hand.
    std::vector<std::shared_ptr<WalkNode>> rest{std::move(top)};
    for (Frame &frame : stack)
        rest.push_back(std::move(frame.node));
    stack.clear();
    while (!rest.empty()) {
        const std::shared_ptr<WalkNode> node = std::move(rest.back());
        rest.pop_back();
        if (!node)
            continue;
        for (std::shared_ptr<WalkNode> &child : node->children) {
            if (child)
                rest.push_back(std::move(child));
        }
        node->children.clear();
        const std::lock_guard guard(m_lock);
        if (node->more)
            rest.push_back(std::move(node->more));
    }
}

void Walk::await(const std::shared_ptr<WalkNode> &node)
{
    if (node->state.load(std::memory_order_acquire) == WalkNode::State::listed) {
        m_readAhead.walkerFound();
        return;
    }
    Claim mine;
    {
        const std::lock_guard guard(m_lock);
        if (node->state.load() == WalkNode::State::queued)
            mine = m_queue.claim(*node, m_held);
    }
    if (mine.node) {
        m_readAhead.walkerLists();
        list(std::move(mine), true);
        return;
    }
    node->awaited.store(true);
    for (WalkNode::State state; (state = node->state.load()) != WalkNode::State::listed;)
        node->state.wait(state);
}

void Walk::finished(WalkNode &node)
{
    // A few ordinary listings are kept; a huge one would hold its memory for the whole walk.
    if (m_spares.size() < 8 && node.items.capacity() <= 4096)
        m_spares.push_back(Spare{std::move(node.entries), std::move(node.items)});
    node.items = {};
    node.entries = RawDirectory();
    node.children = {};
}

} // namespace brimvale::platform::walking
