#include "core/walk/EntryJudge.h"

#include "core/platform/FileTypes.h"
#include "core/platform/Package.h"

#include <cerrno>
#include <dirent.h>
#include <string>
#include <string_view>
#include <utility>

namespace brimvale::platform::walking {

namespace {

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
std::string &pathOf(const WalkNode &folder)
{
    thread_local PathCache cache;
    thread_local std::vector<const WalkNode *> down;
    down.clear();
    const WalkNode *known = &folder;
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

} // namespace

int EntryJudge::judge(const std::shared_ptr<WalkNode> &node, int at, std::vector<WalkItem> &items,
                      std::vector<std::shared_ptr<WalkNode>> &children,
                      const std::atomic<bool> &ending, const std::stop_token &stop) const
{
    const RawDirectory &entries = node->entries;
    items.assign(entries.size(), WalkItem{});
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
        if ((i & 63) == 0 && (ending.load(std::memory_order_relaxed) || stop.stop_requested()))
            return ECANCELED;
        const char *name = entries.name(i);
        WalkItem &item = items[i];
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
        auto child = std::make_shared<WalkNode>();
        child->parent = node;
        child->name = name;
        child->pathLength =
            node->pathLength + (node->pathLength == 1 ? 0 : 1) + child->name.size();
        child->serial = WalkNode::nextSerial();
        child->level = node->level + 1;
        child->lookAtAll = (item.admission & WalkOptions::lookAtEverything) != 0;
        item.child = static_cast<std::int32_t>(children.size());
        children.push_back(std::move(child));
    }
    return 0;
}

} // namespace brimvale::platform::walking
