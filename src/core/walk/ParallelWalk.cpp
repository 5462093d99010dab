#include "core/walk/ParallelWalk.h"

#include "core/walk/BriefMutex.h"
#include "core/walk/DescriptorBudget.h"
#include "core/walk/FolderIdentity.h"
#include "core/platform/FileTypes.h"
#include "core/platform/Package.h"
#include "core/walk/RawDirectory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brimvale::platform {

namespace {

// Entries read ahead of the visitor, at most; a walk holds about fifty bytes for each.
constexpr std::size_t lookahead = 32768;

// A folder is read this many entries at a time (whole kernel buffers, so a little more): a
// huge folder is then counted as it is read, kept within the bound above, and its parts
// looked at by several helpers at once.
constexpr std::size_t partEntries = 2048;
// A folder's first part is smaller: most folders fit in it all the same, and the first parts
// of large folders far ahead of the visitor then leave the bound to the one it is in.
constexpr std::size_t firstPartEntries = 256;

// The fewest descriptors the bound below ever allows a walk.
constexpr std::size_t fewestOpenFolders = 16;

// Descriptors one walk holds for folders whose subfolders are still to be opened: a share
// of the open-file limit, since several walks run at once.
std::size_t openFolderLimit()
{
    return std::clamp<std::size_t>(DescriptorBudget::openFileLimit() / 16, fewestOpenFolders, 128);
}

// One open folder, closed when the last thread that uses it lets go.
struct Descriptor
{
    Descriptor(int descriptor, std::atomic<std::size_t> &openCount)
        : fd(descriptor)
        , open(openCount)
    {
        open.fetch_add(1);
        DescriptorBudget::took();
    }
    ~Descriptor()
    {
        // Closed before those waiting for a descriptor are woken, or their next try fails too.
        fd.reset();
        open.fetch_sub(1);
        DescriptorBudget::letGo();
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    UniqueFd fd;
    std::atomic<std::size_t> &open;
};
using SharedFd = std::shared_ptr<Descriptor>;

enum class NodeState : unsigned char { queued, claimed, listed };

// What the listing learnt of one entry.
struct Item
{
    std::int64_t allocatedSize = 0;
    // The entry could not be looked at: reported as unreadable in its place.
    int error = 0;
    // The folder's node when it is to be entered.
    std::int32_t child = -1;
    unsigned admission = 0;
    FileType type = FileType::other;
    bool lookedAt = false;
    bool isPackage = false;
    bool hidden = false;
    // On another mount than the root: never visited nor entered.
    bool mountPoint = false;
    std::uint32_t linkCount = 1;
    FileIdentity identity;
};

// A folder of the walk, from the moment its parent's listing met it.
struct Node : std::enable_shared_from_this<Node>
{
    std::shared_ptr<Node> parent;
    // The folder's own name; the root's is its whole path. Paths are built from the chain
    // of names only where they are asked for, so that a deep walk holds a name a level.
    std::string name;
    std::size_t pathLength = 0;
    // Tells this folder apart from every other of the process, for the path caches below.
    std::uint64_t serial = 0;
    int level = 0;
    // Every entry is looked at, whatever the options' lookAt answers.
    bool lookAtAll = false;

    // Written by the thread that lists the folder, read once it is listed.
    int error = 0;
    RawDirectory entries;
    std::vector<Item> items;
    std::vector<std::shared_ptr<Node>> children;

    // A later part of a folder read a part at a time: it reads on from `readFrom`, the
    // folder's descriptor, and stands in the walk for the same folder. While it waits, the
    // descriptor may be let go like any other (guarded by the walk's lock): the part then
    // opens the folder again (checked by `identity`) and reads on from `readOffset`.
    bool part = false;
    SharedFd readFrom;
    off_t readOffset = -1;
    // Set once the visitor reaches the folder: only then do helpers read its later parts,
    // so that large folders far ahead hold no more than their first part. Shared by the
    // parts of one folder.
    std::shared_ptr<std::atomic<bool>> reached;
    // The folder's next part, queued once this part is read and the folder goes on; set
    // under the walk's lock.
    std::shared_ptr<Node> more;

    // Changed under the walk's lock; read without it once listed.
    std::atomic<NodeState> state{NodeState::queued};
    // The walking thread waits for the folder to be listed.
    std::atomic<bool> awaited{false};

    // Guarded by the walk's lock.
    bool dead = false;
    // The queue of folders to list, in walk order; a folder being listed keeps its place.
    Node *before = nullptr;
    Node *after = nullptr;
    bool linked = false;
    // Held while subfolders are still to be opened below it.
    SharedFd fd;
    bool holding = false;
    std::size_t unopened = 0;
    // Taken when the descriptor is let go early, to check the folder when it is reopened.
    std::optional<FolderIdentity> identity;
};

std::uint64_t nextSerial()
{
    static std::atomic<std::uint64_t> serials{0};
    return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The path of the folder a thread built last, with the folders along it, so that the path of
// a folder below or beside it costs what the two differ by: a thread that lists a chain
// level by level pays a name a level, not the whole path.
struct PathCache
{
    std::string path;
    // The serial of the folder at each level of `path`, and where its path ends.
    std::vector<std::pair<std::uint64_t, std::size_t>> levels;
};

// The thread's own buffer: it may be changed, and holds until the thread's next call.
std::string &pathOf(const Node &folder)
{
    thread_local PathCache cache;
    thread_local std::vector<const Node *> down;
    down.clear();
    const Node *known = &folder;
    for (; known != nullptr; known = known->parent.get()) {
        const auto level = static_cast<std::size_t>(known->level);
        if (level < cache.levels.size() && cache.levels[level].first == known->serial)
            break;
        down.push_back(known);
    }
    if (known == nullptr) {
        cache.levels.clear();
        cache.path.clear();
    } else {
        cache.levels.resize(static_cast<std::size_t>(known->level) + 1);
        cache.path.resize(cache.levels.back().second);
    }
    for (auto at = down.rbegin(); at != down.rend(); ++at) {
        if ((*at)->level > 0 && cache.path.size() != 1)
            cache.path += '/';
        cache.path += (*at)->name;
        cache.levels.emplace_back((*at)->serial, cache.path.size());
    }
    // Huge chains are rare: their memory is not kept for the thread's whole life.
    if (down.capacity() > 4096)
        down = {};
    return cache.path;
}

class Walk final : public WalkPool::Job,
                   public DescriptorBudget::Holder,
                   public std::enable_shared_from_this<Walk>
{
public:
    Walk(const WalkOptions &options, std::stop_token stop, std::shared_ptr<WalkPool> pool,
         const FolderAccess &access)
        : m_options(options)
        , m_access(access)
        , m_stop(std::move(stop))
        , m_pool(pool != nullptr && pool->workers() > 1 ? std::move(pool) : nullptr)
    { }

    Result<Done, FileError> run(UniqueFd root, const std::string &rootPath,
                                const WalkVisitor &visit, const WalkErrorHandler &onError);
    bool runOne() override;
    // Asked by a walk inside this one's visitor, on this thread, when it is short of
    // descriptors: it never waits for those this walk holds.
    void letGoWhatItCan() override;

private:
    struct Frame
    {
        std::shared_ptr<Node> node;
        std::size_t next = 0;
    };
    // A folder taken to be listed, with its parent's descriptor when that is still open.
    struct Claim
    {
        std::shared_ptr<Node> node;
        SharedFd above;
    };

    bool abandoned() const
    {
        return m_ending.load(std::memory_order_relaxed) || m_stop.stop_requested();
    }

    // `walker`: called on the walking thread, which may reuse the listings it is done with.
    void list(Claim claim, bool walker);
    void fill(const std::shared_ptr<Node> &node, SharedFd held, int error, bool walker);
    // Queues the next part of the folder that `node` is a part of.
    void queueRest(const std::shared_ptr<Node> &node, const SharedFd &held);
    void publish(const std::shared_ptr<Node> &node, SharedFd held, int error);
    SharedFd reopened(Node &folder, int &error);
    // The folder of a later part that let its descriptor go, open again where it read to.
    SharedFd reopenedPart(Node &part, int &error);
    void await(const std::shared_ptr<Node> &node);
    void finished(Node &node);
    void visited(std::size_t count);
    void end();
    void takeApart(std::shared_ptr<Node> top, std::vector<Frame> &stack);

    // These are called with the lock held.
    Claim claim(Node &node);
    void link(Node &node, Node *before);
    void unlink(Node &node);
    // What it takes apart goes to `doomed`, to be freed once the lock is let go.
    void drop(std::shared_ptr<Node> node, std::vector<std::shared_ptr<Node>> &doomed);
    void opened(Node &parent);
    void hold(Node &node, SharedFd fd);
    void release(Node &node);
    // Lets go of the shallowest folders held until the walk holds at most `target`, as far
    // as it can.
    void evict(std::size_t target);
    // Lets go of the descriptor of the shallowest later part waiting; false when none can.
    bool letGoOfAPart();
    void forgetWaiting(Node &part);
    // Opens `name` in `at`; when descriptors are short, lets its own go and tries again
    // once some are free.
    int openFolder(int at, const char *name, int &fd);

    const WalkOptions &m_options;
    const FolderAccess &m_access;
    // The mount of the root, which the walk never leaves.
    std::optional<MountBoundary> m_boundary;
    std::stop_token m_stop;
    // Held, so that a file manager dropped while one of its walks runs (as the process ends)
    // leaves the walk its pool.
    std::shared_ptr<WalkPool> m_pool;
    // The root's descriptor, open until the walk ends: every folder opened again is found
    // from it at the latest.
    SharedFd m_root;
    // Known once the walk holds more than a few descriptors (most never do): the limit is
    // read then, so that a small walk makes no call for it.
    std::size_t m_maxOpen = 0;

    BriefMutex m_lock;
    Node *m_first = nullptr;
    Node *m_last = nullptr;
    std::size_t m_queued = 0;
    bool m_offered = false;
    std::vector<Node *> m_holding;
    // Later parts below the root waiting to be read, each holding its folder's descriptor.
    std::vector<Node *> m_waitingParts;

    // Entries listed that the visitor has not reached yet.
    std::atomic<std::size_t> m_buffered{0};
    // The walking thread lists folders itself: what waits for the visitor lies beyond, so
    // the helpers take the folders before it, however much waits.
    std::atomic<bool> m_caughtUp{false};
    std::atomic<std::size_t> m_open{0};
    std::atomic<bool> m_ending{false};
    // A walk inside the visitor is short of descriptors: the helpers wait for the visitor.
    std::atomic<bool> m_lending{false};
    // Helpers inside runOne.
    std::atomic<int> m_busy{0};

    // Listings the visitor is done with, kept for the folders the walking thread lists
    // itself, so that a walk on one thread allocates little per folder. Walking thread only.
    struct Spare
    {
        RawDirectory entries;
        std::vector<Item> items;
    };
    std::vector<Spare> m_spares;
};

Result<Done, FileError> Walk::run(UniqueFd root, const std::string &rootPath,
                                  const WalkVisitor &visit, const WalkErrorHandler &onError)
{
    EntryStatus rootStatus;
    if (const int error = m_access.lookAt(root.get(), "", rootStatus))
        return Result<Done, FileError>::failure(FileError::fromErrno(error));
    m_boundary.emplace(rootStatus);
    auto top = std::make_shared<Node>();
    top->name = rootPath;
    top->pathLength = rootPath.size();
    top->serial = nextSerial();
    std::vector<Frame> stack;
    // However the walk returns, a visitor or an error handler that throws included, its
    // helpers are done with it and what it holds is given back before it does.
    struct Ending
    {
        Walk &walk;
        std::shared_ptr<Node> &top;
        std::vector<Frame> &stack;
        ~Ending()
        {
            walk.end();
            walk.takeApart(std::move(top), stack);
        }
    } const ending{*this, top, stack};
    const DescriptorBudget::HeldHere here(*this);
    m_root = std::make_shared<Descriptor>(root.release(), m_open);
    fill(top, m_root, 0, true);
    if (top->error != 0 && top->error != ECANCELED)
        return Result<Done, FileError>::failure(FileError::fromErrno(top->error));

    std::string path = rootPath;
    const auto report = [&](bool isFolder, int error) {
        if (onError)
            onError(Location::fromStandardized(path, isFolder), FileError::fromErrno(error));
    };
    // A mount point is never visited; its answer may stop the walk.
    const auto mountPointMet = [&](int level, FileType type) {
        return m_options.onMountPoint
            && m_options.onMountPoint(WalkEntry{path, level, type, 0, false, false})
            == WalkAction::stop;
    };

    // The root outlives the stack: it holds its descriptor until the walk ends.
    stack.push_back(Frame{top, 0});
    // Waits until a folder to enter is listed: a stop ends the walk (the folder kept for the
    // clean-up), a mount point is passed over unless its answer ends the walk.
    enum class Next { carryOn, nextEntry, end };
    const auto settle = [&](std::shared_ptr<Node> &child, int level, FileType type) {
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
    const auto enter = [this](const Node &folder) {
        if (folder.reached && !folder.reached->exchange(true) && m_pool != nullptr)
            m_pool->wakeAll();
    };
    enter(*top);
    // Entries reached and not yet taken off the count of those read ahead: taken off a
    // batch at a time, since the helpers read the count.
    std::size_t reached = 0;
    while (!stack.empty() && !m_stop.stop_requested()) {
        Frame &frame = stack.back();
        Node &folder = *frame.node;
        if (frame.next == folder.items.size() && folder.more) {
            // The folder's next part stands in for it.
            std::shared_ptr<Node> rest = std::move(folder.more);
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
            visited(reached);
            reached = 0;
        }
        const std::size_t index = frame.next++;
        const Item &item = folder.items[index];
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
        std::shared_ptr<Node> child;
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
        const WalkAction action = visit(WalkEntry{
            path, level, item.type, item.lookedAt ? item.allocatedSize : 0, item.isPackage,
            item.lookedAt, item.admission, item.linkCount, item.identity});
        if (m_lending.load(std::memory_order_relaxed)) {
            m_lending.store(false);
            if (m_pool != nullptr)
                m_pool->wakeAll();
        }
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
            std::vector<std::shared_ptr<Node>> doomed;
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

void Walk::takeApart(std::shared_ptr<Node> top, std::vector<Frame> &stack)
{
    // What was read and never reached: children hold their parents, so the tree is taken
    // apart by hand.
    std::vector<std::shared_ptr<Node>> rest{std::move(top)};
    for (Frame &frame : stack)
        rest.push_back(std::move(frame.node));
    stack.clear();
    while (!rest.empty()) {
        const std::shared_ptr<Node> node = std::move(rest.back());
        rest.pop_back();
        if (!node)
            continue;
        for (std::shared_ptr<Node> &child : node->children) {
            if (child)
                rest.push_back(std::move(child));
        }
        node->children.clear();
        const std::lock_guard guard(m_lock);
        if (node->more)
            rest.push_back(std::move(node->more));
    }
}

bool Walk::runOne()
{
    // A few folders at a time while many wait, to take the lock less often.
    std::array<Claim, 8> claims;
    std::size_t count = 0;
    {
        const std::lock_guard guard(m_lock);
        // Caught up, the walking thread waits for what the helpers may read before it; even
        // then the walk keeps within twice its bound.
        const std::size_t buffered = m_buffered.load();
        if (m_ending.load() || m_lending.load(std::memory_order_relaxed)
            || buffered >= 2 * lookahead
            || (buffered >= lookahead && !m_caughtUp.load()))
            return false;
        // Short of descriptors, the walking thread goes on alone: each helper would hold two.
        if (DescriptorBudget::wouldExceed(2))
            return false;
        const std::size_t batch =
            std::clamp<std::size_t>(m_queued / (4 * m_pool->workers()), 1, claims.size());
        for (Node *node = m_first; node != nullptr && count < batch; node = node->after) {
            if (node->state.load(std::memory_order_relaxed) == NodeState::queued
                && (!node->part || node->reached->load(std::memory_order_relaxed)))
                claims[count++] = claim(*node);
        }
        if (count == 0)
            return false;
        m_busy.fetch_add(1);
    }
    for (std::size_t i = 0; i < count; ++i)
        list(std::move(claims[i]), false);
    if (m_busy.fetch_sub(1) == 1 && m_ending.load())
        m_busy.notify_all();
    return true;
}

void Walk::list(Claim claim, bool walker)
{
    Node &node = *claim.node;
    if (node.part) {
        int error = 0;
        SharedFd from = std::move(claim.above);
        if (!from)
            from = reopenedPart(node, error);
        fill(claim.node, std::move(from), error, walker);
        return;
    }
    int error = 0;
    if (!claim.above)
        claim.above = reopened(*node.parent, error);
    int fd = -1;
    if (claim.above)
        error = openFolder(claim.above->fd.get(), node.name.c_str(), fd);
    claim.above.reset();
    fill(claim.node, error == 0 ? std::make_shared<Descriptor>(fd, m_open) : nullptr, error,
         walker);
}

void Walk::queueRest(const std::shared_ptr<Node> &node, const SharedFd &held)
{
    auto rest = std::make_shared<Node>();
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
        if (node->dead || m_ending.load())
            return;
        // Right after this part: its subfolders go before it, so before the rest too.
        link(*rest, node->linked ? node->after : nullptr);
        ++m_queued;
        if (rest->level > 0)
            m_waitingParts.push_back(rest.get());
        node->more = std::move(rest);
        offer = m_pool != nullptr && !m_offered;
        m_offered = m_offered || offer;
    }
    if (offer)
        m_pool->offer(shared_from_this());
    else if (m_pool != nullptr)
        m_pool->wake();
}

void Walk::fill(const std::shared_ptr<Node> &node, SharedFd held, int error, bool walker)
{
    std::vector<Item> items;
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
    std::vector<std::shared_ptr<Node>> children;
    if (error == 0) {
        const int at = held->fd.get();
        const RawDirectory &entries = node->entries;
        items.assign(entries.size(), Item{});
        std::size_t folders = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            folders += entries.type(i) == DT_DIR ? 1 : 0;
        children.reserve(folders);
        // The folder's path, with a child's name put at its end while the child is judged.
        std::string *folderPath = nullptr;
        std::size_t folderLength = 0;
        if (m_options.enter) {
            folderPath = &pathOf(*node);
            folderLength = folderPath->size();
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if ((i & 63) == 0 && abandoned()) {
                error = ECANCELED;
                break;
            }
            const char *name = entries.name(i);
            Item &item = items[i];
            if (m_options.skipHidden && name[0] == '.') {
                item.hidden = true;
                continue;
            }
            std::optional<FileType> type;
            if (!node->lookAtAll && m_options.lookAt && !m_options.lookAt(std::string_view(name)))
                type = fileTypeOfDirent(entries.type(i));
            item.lookedAt = !type.has_value();
            if (item.lookedAt) {
                EntryStatus status;
                if (const int failed = m_access.lookAt(at, name, status)) {
                    item.error = failed;
                    continue;
                }
                type = fileTypeOfMode(status.mode);
                item.allocatedSize = status.allocatedSize;
                item.linkCount = status.linkCount;
                item.identity = FileIdentity{status.device, status.inode};
                if (!m_boundary->holds(status)) {
                    item.type = *type;
                    item.mountPoint = true;
                    continue;
                }
            }
            item.type = *type;
            if (item.type != FileType::directory)
                continue;
            item.isPackage = isPackageName(name);
            bool entered = !(item.isPackage && m_options.skipPackageDescendants);
            if (entered && folderPath != nullptr) {
                if (folderLength != 1)
                    *folderPath += '/';
                *folderPath += name;
                item.admission =
                    m_options.enter(WalkEntry{*folderPath, node->level + 1, item.type,
                                              item.allocatedSize, item.isPackage, item.lookedAt});
                folderPath->resize(folderLength);
                entered = item.admission != 0;
            }
            if (!entered) {
                // Told apart from a mount point by the mount it lies on, which takes no
                // descriptor (so a shortage of them can never pass one off as none).
                if (!item.lookedAt) {
                    EntryStatus status;
                    item.mountPoint =
                        m_access.lookAt(at, name, status) == 0 && !m_boundary->holds(status);
                }
                continue;
            }
            auto child = std::make_shared<Node>();
            child->parent = node;
            child->name = name;
            child->pathLength =
                node->pathLength + (node->pathLength == 1 ? 0 : 1) + child->name.size();
            child->serial = nextSerial();
            child->level = node->level + 1;
            child->lookAtAll = (item.admission & WalkOptions::lookAtEverything) != 0;
            item.child = static_cast<std::int32_t>(children.size());
            children.push_back(std::move(child));
        }
    }
    node->items = std::move(items);
    node->children = std::move(children);
    publish(node, std::move(held), error);
}

void Walk::publish(const std::shared_ptr<Node> &node, SharedFd held, int error)
{
    bool offer = false;
    bool more = false;
    std::vector<std::shared_ptr<Node>> unwanted;
    {
        const std::lock_guard guard(m_lock);
        node->error = error;
        if (error != 0)
            node->children.clear();
        if (node->dead || m_ending.load()) {
            for (const std::shared_ptr<Node> &child : node->children)
                child->dead = true;
            unwanted = std::move(node->children);
            node->children.clear();
            if (node->more)
                drop(std::move(node->more), unwanted);
            node->more.reset();
        } else {
            m_buffered.fetch_add(node->items.size());
            // Before the folder's place, or before its next part where it has none.
            Node *at = node->linked                ? node.get()
                : node->more && node->more->linked ? node->more.get()
                                                   : nullptr;
            for (const std::shared_ptr<Node> &child : node->children)
                link(*child, at);
            m_queued += node->children.size();
            if (!node->children.empty()) {
                node->unopened = node->children.size();
                hold(*node, std::move(held));
                more = m_pool != nullptr;
                offer = more && !m_offered && m_queued >= 2;
                m_offered = m_offered || offer;
            }
        }
        if (node->linked)
            unlink(*node);
        node->state.store(NodeState::listed, std::memory_order_release);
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
    if (node->awaited.load())
        node->state.notify_all();
    held.reset();
    if (offer)
        m_pool->offer(shared_from_this());
    else if (more)
        m_pool->wake();
}

SharedFd Walk::reopened(Node &folder, int &error)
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
        for (Node *above = folder.parent.get(); above != nullptr; above = above->parent.get()) {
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
        current = std::make_shared<Descriptor>(next, m_open);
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

SharedFd Walk::reopenedPart(Node &part, int &error)
{
    SharedFd fresh = reopened(part, error);
    if (fresh && ::lseek(fresh->fd.get(), part.readOffset, SEEK_SET) < 0) {
        error = errno;
        fresh.reset();
    }
    return fresh;
}

void Walk::await(const std::shared_ptr<Node> &node)
{
    if (node->state.load(std::memory_order_acquire) == NodeState::listed) {
        if (m_caughtUp.load(std::memory_order_relaxed))
            m_caughtUp.store(false, std::memory_order_relaxed);
        return;
    }
    Claim mine;
    {
        const std::lock_guard guard(m_lock);
        if (node->state.load() == NodeState::queued)
            mine = claim(*node);
    }
    if (mine.node) {
        if (m_pool != nullptr && !m_caughtUp.load(std::memory_order_relaxed)) {
            m_caughtUp.store(true);
            m_pool->wake();
        }
        list(std::move(mine), true);
        return;
    }
    node->awaited.store(true);
    for (NodeState state; (state = node->state.load()) != NodeState::listed;)
        node->state.wait(state);
}

void Walk::finished(Node &node)
{
    // A few ordinary listings are kept; a huge one would hold its memory for the whole walk.
    if (m_spares.size() < 8 && node.items.capacity() <= 4096)
        m_spares.push_back(Spare{std::move(node.entries), std::move(node.items)});
    node.items = {};
    node.entries = RawDirectory();
    node.children = {};
}

void Walk::visited(std::size_t count)
{
    const std::size_t before = m_buffered.fetch_sub(count);
    // Below the bound again: room for every helper.
    if (m_pool != nullptr && before >= lookahead && before - count < lookahead)
        m_pool->wakeAll();
}

void Walk::end()
{
    {
        const std::lock_guard guard(m_lock);
        m_ending.store(true);
        for (Node *node = m_first; node != nullptr;) {
            Node *next = node->after;
            node->dead = true;
            node->before = node->after = nullptr;
            node->linked = false;
            node = next;
        }
        m_first = m_last = nullptr;
        m_queued = 0;
    }
    // A helper still listing uses the caller's options.
    for (int busy; (busy = m_busy.load()) != 0;)
        m_busy.wait(busy);
    if (m_offered)
        m_pool->withdraw(this);
    const std::lock_guard guard(m_lock);
    for (Node *node : m_holding) {
        node->fd.reset();
        node->holding = false;
    }
    m_holding.clear();
    for (Node *part : m_waitingParts)
        part->readFrom.reset();
    m_waitingParts.clear();
    m_root.reset();
}

Walk::Claim Walk::claim(Node &node)
{
    node.state.store(NodeState::claimed, std::memory_order_relaxed);
    --m_queued;
    // A later part reads on from its folder's own descriptor, when it still holds it.
    if (node.part) {
        forgetWaiting(node);
        return Claim{node.shared_from_this(), std::move(node.readFrom)};
    }
    Claim out{node.shared_from_this(), node.parent->fd};
    // The claim holds the parent's descriptor itself from here on.
    opened(*node.parent);
    return out;
}

void Walk::link(Node &node, Node *before)
{
    node.linked = true;
    node.after = before;
    node.before = before != nullptr ? before->before : m_last;
    (node.before != nullptr ? node.before->after : m_first) = &node;
    (before != nullptr ? before->before : m_last) = &node;
}

void Walk::unlink(Node &node)
{
    (node.before != nullptr ? node.before->after : m_first) = node.after;
    (node.after != nullptr ? node.after->before : m_last) = node.before;
    node.before = node.after = nullptr;
    node.linked = false;
}

void Walk::drop(std::shared_ptr<Node> node, std::vector<std::shared_ptr<Node>> &doomed)
{
    std::size_t next = doomed.size();
    doomed.push_back(std::move(node));
    for (; next < doomed.size(); ++next) {
        Node &dropped = *doomed[next];
        dropped.dead = true;
        if (dropped.state == NodeState::queued) {
            if (dropped.linked)
                unlink(dropped);
            --m_queued;
            if (dropped.part) {
                forgetWaiting(dropped);
                dropped.readFrom.reset();
            }
            else
                opened(*dropped.parent);
        } else if (dropped.state == NodeState::listed && dropped.error == 0) {
            m_buffered.fetch_sub(dropped.items.size());
            dropped.items.clear();
            // Children hold their parent: the vector goes, or neither would ever be freed.
            for (std::shared_ptr<Node> &child : dropped.children)
                doomed.push_back(std::move(child));
            dropped.children.clear();
            if (dropped.more)
                doomed.push_back(std::move(dropped.more));
            release(dropped);
        }
        // A folder being listed is dropped by its lister, which finds it dead.
    }
}

void Walk::opened(Node &parent)
{
    if (parent.unopened > 0 && --parent.unopened == 0)
        release(parent);
}

void Walk::hold(Node &node, SharedFd fd)
{
    if (!fd)
        return;
    node.fd = std::move(fd);
    if (!node.holding) {
        node.holding = true;
        m_holding.push_back(&node);
    }
}

void Walk::release(Node &node)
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

bool Walk::letGoOfAPart()
{
    Node *shallowest = nullptr;
    for (Node *part : m_waitingParts) {
        if (part->readFrom && part->readOffset < 0
            && (shallowest == nullptr || part->level < shallowest->level))
            shallowest = part;
    }
    if (shallowest == nullptr)
        return false;
    const int fd = shallowest->readFrom->fd.get();
    shallowest->readOffset = ::lseek(fd, 0, SEEK_CUR);
    shallowest->identity = FolderIdentity::of(fd);
    // A folder whose place cannot be told is read on from the descriptor it holds.
    if (shallowest->readOffset < 0 || !shallowest->identity) {
        shallowest->readOffset = std::numeric_limits<off_t>::max();
        return true;
    }
    forgetWaiting(*shallowest);
    shallowest->readFrom.reset();
    return true;
}

void Walk::forgetWaiting(Node &part)
{
    const auto found = std::find(m_waitingParts.begin(), m_waitingParts.end(), &part);
    if (found != m_waitingParts.end())
        m_waitingParts.erase(found);
}

void Walk::letGoWhatItCan()
{
    // The helpers list no more ahead until the visitor is back: what they would open is the
    // inner walk's to use.
    m_lending.store(true);
    const std::lock_guard guard(m_lock);
    evict(1);
}

int Walk::openFolder(int at, const char *name, int &fd)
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

void Walk::evict(std::size_t target)
{
    // The shallowest first: their subfolders are the furthest ahead in the walk. A folder a
    // listing still uses stays open until it is done, so no more are let go than the walk
    // holds beyond the target.
    const std::size_t open = m_open.load();
    std::size_t excess = open > target ? open - target : 0;
    while (excess-- > 0) {
        Node *shallowest = nullptr;
        for (Node *node : m_holding) {
            if (node->level > 0 && (shallowest == nullptr || node->level < shallowest->level))
                shallowest = node;
        }
        if (shallowest == nullptr) {
            if (!letGoOfAPart())
                return;
            continue;
        }
        shallowest->identity = FolderIdentity::of(shallowest->fd->fd.get());
        release(*shallowest);
    }
}

} // namespace

Result<Done, FileError> walkInParallel(UniqueFd root, const std::string &rootPath,
                                       const WalkOptions &options, const WalkVisitor &visit,
                                       const WalkErrorHandler &onError, std::stop_token stop,
                                       std::shared_ptr<WalkPool> pool, const FolderAccess &access)
{
    const auto walk = std::make_shared<Walk>(options, std::move(stop), std::move(pool), access);
    return walk->run(std::move(root), rootPath, visit, onError);
}

} // namespace brimvale::platform
