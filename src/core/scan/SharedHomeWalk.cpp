#include "core/scan/SharedHomeWalk.h"

#include "core/model/LinkTally.h"

#include <algorithm>

namespace brimvale {

namespace {

// What the walk's admission of a folder says, beside letting it in.
constexpr unsigned entered = 1;
// The name search would enter it too: its entries are the search's.
constexpr unsigned searched = 2;
// An item to measure: every regular file below it counts.
constexpr unsigned measured = 4;
// A folder whose entries are items to measure.
constexpr unsigned holdsItems = 8;

// Strictly below: the size test rules out the folder itself, which isSameOrBelow() would accept.
bool isBelow(std::string_view path, std::string_view folder)
{
    return path.size() > folder.size() && isSameOrBelow(path, folder);
}

// `path` below `folder`, without the separator.
std::string_view below(std::string_view path, std::string_view folder)
{
    // The root "/" already ends in its separator, so only one character is dropped: "/a/b" below
    // "/" gives "a/b", and below "/a" gives "b".
    return path.substr(folder.size() == 1 ? 1 : folder.size() + 1);
}

std::string_view firstComponent(std::string_view relative)
{
    return relative.substr(0, relative.find('/'));
}

} // namespace

SharedHomeWalk::SharedHomeWalk(Plan plan, SafetyPolicy policy, Location home,
                               std::optional<Location> anchor,
                               std::shared_ptr<const FileManager> fileManager)
    : m_plan(std::move(plan))
    , m_policy(std::move(policy))
    , m_home(std::move(home))
    , m_anchor(std::move(anchor))
    , m_fileManager(std::move(fileManager))
{
    // The roots of all three kinds are gathered so that admission() can let in the folders that
    // lead down to them.
    for (const Location &root : m_plan.entryRoots)
        m_allRoots.insert(root.path());
    for (const Location &root : m_plan.wholeRoots)
        m_allRoots.insert(root.path());
    if (m_plan.buildSearch) {
        for (const Location &root : m_plan.buildSearch->roots)
            m_allRoots.insert(root.path());
    }
}

std::optional<Footprint> SharedHomeWalk::footprint(const Location &item, std::stop_token stop,
                                                   const WalkErrorHandler &onUnreadable) const
{
    const Outcome &done = outcome(std::move(stop));
    if (!done.complete)
        return std::nullopt;
    const auto found = done.sizes.find(item.path());
    if (found == done.sizes.end())
        return std::nullopt;
    if (onUnreadable) {
        for (const Unreadable &missed : done.unreadable) {
            if (isSameOrBelow(missed.url.path(), item.path()))
                onUnreadable(missed.url, missed.error);
        }
    }
    return found->second;
}

const std::vector<SharedHomeWalk::Match> *
SharedHomeWalk::matches(std::stop_token stop, const WalkErrorHandler &onUnreadable) const
{
    if (!m_plan.nameSearch)
        return nullptr;
    const Outcome &done = outcome(std::move(stop));
    if (!done.complete)
        return nullptr;
    if (onUnreadable) {
        // Where the search's own walk would have met them: folders it enters, no deeper than
        // its depth, and their entries, in folders it may scan.
        const std::string &home = m_home.path();
        for (const Unreadable &missed : done.unreadable) {
            const std::string &path = missed.url.path();
            if (!isBelow(path, home))
                continue;
            const std::string_view relative = below(path, home);
            const auto level =
                static_cast<std::int64_t>(1 + std::count(relative.begin(), relative.end(), '/'));
            const std::int64_t deepest =
                m_plan.nameSearch->maxDepth + (missed.url.isDirectory() ? 0 : 1);
            if (level <= deepest && m_policy.canScan(missed.url.deletingLastPathComponent()))
                onUnreadable(missed.url, missed.error);
        }
    }
    return &done.matches;
}

const SharedHomeWalk::Outcome &SharedHomeWalk::outcome(std::stop_token stop) const
{
    // What a caller that stopped waiting gets: nothing measured.
    static const Outcome stopped;
    std::unique_lock guard(m_walkLock);
    for (;;) {
        if (m_walkDone)
            return m_outcome;
        if (!m_walking)
            break;
        if (!m_walked.wait(guard, stop, [this] { return m_walkDone || !m_walking; }))
            return stopped;
    }
    m_walking = true;
    guard.unlock();
    // A walk that throws leaves the walking to the next caller.
    struct Walked
    {
        const SharedHomeWalk &shared;
        bool done = false;
        ~Walked()
        {
            {
                const std::lock_guard lock(shared.m_walkLock);
                shared.m_walking = false;
                shared.m_walkDone = done;
            }
            shared.m_walked.notify_all();
        }
    } walked{*this};
    walk(stop);
    walked.done = true;
    return m_outcome;
}

// The reasons to enter a folder are tested independently and their bits joined, so a folder
// refused by one rule may still be entered for another. A result of 0 keeps the walk out.
unsigned SharedHomeWalk::admission(const WalkEntry &folder) const
{
    const std::string &path = folder.path;
    unsigned out = 0;
    // The limit is strict because a folder's entries lie one level deeper: with a maxDepth of 3, a
    // folder at level 2 is searched and its files at level 3 can match.
    if (m_plan.nameSearch && folder.level < m_plan.nameSearch->maxDepth && !folder.isPackage
        && m_policy.canScan(folder.location()))
        out |= entered | searched;

    // A measured item and everything below it is walked whole, every entry looked at.
    const auto wholeBelow = [&](const Location &item) {
        if (!m_policy.canDelete(item, false))
            return;
        out |= entered | WalkOptions::lookAtEverything;
        // Only the item itself is marked as measured; the folders below it add to its sum and get
        // no sum of their own from this rule.
        if (item.path() == path)
            out |= measured;
    };
    for (const Location &root : m_plan.entryRoots) {
        if (root.path() == path) {
            out |= entered | holdsItems | WalkOptions::lookAtEverything;
        } else if (isBelow(path, root.path())) {
            // The item is the root's direct entry, however deep the folder lies: for the root
            // "/h/c" and the path "/h/c/a/b" it is "/h/c/a".
            const std::string_view item = firstComponent(below(path, root.path()));
            wholeBelow(root.appending(item, true));
        }
    }
    for (const Location &root : m_plan.wholeRoots) {
        if (isSameOrBelow(path, root.path()))
            wholeBelow(root);
    }
    if (m_plan.buildSearch) {
        const SharedHomeWalk::BuildSearch &search = *m_plan.buildSearch;
        for (const Location &root : search.roots) {
            if (!isBelow(path, root.path()))
                continue;
            // The first component named like a build folder, reached through folders that
            // are neither hidden nor too deep, is a build folder of the search.
            std::string_view rest = below(path, root.path());
            // Length of the part of `path` covered so far, used to cut out the build folder. From
            // the root "/h/p" (4), "/h/p/x/build" gives 6 after "x" and 12 after "build"; the root
            // "/" already counts its separator.
            std::size_t length = root.path().size();
            for (std::int64_t depth = 1;; ++depth) {
                const std::string_view component = firstComponent(rest);
                length += (length == 1 ? 0 : 1) + component.size();
                const bool last = component.size() == rest.size();
                // A build folder may lie one level deeper than the folders passed through: with a
                // maxDepth of 2, a component at depth 3 counts only if its name is one of those
                // sought.
                if (depth > search.maxDepth + 1)
                    break;
                // Tested before the hidden-folder rule below, so a sought name that begins with a
                // dot still matches.
                if (search.names.count(std::string(component)) != 0) {
                    wholeBelow(Location::fromStandardized(path.substr(0, length), true));
                    break;
                }
                if (component.starts_with('.') || depth > search.maxDepth)
                    break;
                if (last) {
                    // No build folder on the path yet: the folder is entered only so that its own
                    // entries can be tried.
                    if (m_policy.canScan(folder.location()))
                        out |= entered;
                    break;
                }
                rest.remove_prefix(component.size() + 1);
            }
        }
    }
    // On the way to a root.
    for (const std::string &root : m_allRoots) {
        if (isBelow(root, path)) {
            out |= entered;
            break;
        }
    }
    return out;
}

void SharedHomeWalk::walk(std::stop_token stop) const
{
    struct Open
    {
        std::string path;
        int level;
        std::int64_t bytes;
        // Each item is a measure of its own: a link whose twin lies in another item, or
        // outside every item, frees nothing when this one goes. Only the innermost item
        // tallies what the walk meets; an item hands its figure to the one that holds it
        // when it closes, so a file is held by one tally at a time.
        LinkTally links = {};
    };
    std::vector<Open> open;
    // The levels of the items of the folders being walked that hold items.
    std::vector<int> itemLevels;
    Outcome done;
    const std::string *name = m_plan.nameSearch ? &m_plan.nameSearch->name : nullptr;
    const std::int64_t maxDepth = m_plan.nameSearch ? m_plan.nameSearch->maxDepth : 0;
    // The level of the folder below which the name search does not go; 0 where it goes.
    int unsearchedBelow = 0;

    const auto close = [&](int level) {
        while (!open.empty() && open.back().level >= level) {
            Open &item = open.back();
            Footprint measuredItem = item.links.footprint(item.bytes);
            if (open.size() > 1) {
                Open &holder = open[open.size() - 2];
                holder.bytes += holder.links.add(measuredItem);
            }
            done.sizes.insert_or_assign(std::move(item.path), std::move(measuredItem));
            open.pop_back();
        }
    };
    const auto visit = [&](const WalkEntry &entry) {
        close(entry.level);
        while (!itemLevels.empty() && itemLevels.back() > entry.level)
            itemLevels.pop_back();
        const bool isItem = !itemLevels.empty() && itemLevels.back() == entry.level;
        if (unsearchedBelow != 0 && entry.level <= unsearchedBelow)
            unsearchedBelow = 0;
        if (entry.type == FileType::regular && entry.allocatedSize > 0 && !open.empty())
            open.back().bytes += open.back().links.add(entry);
        const bool searchable = name != nullptr && unsearchedBelow == 0;
        if (entry.type == FileType::directory) {
            if (searchable && (entry.admission & searched) == 0)
                unsearchedBelow = entry.level;
            if ((entry.admission & measured) != 0)
                open.push_back(Open{entry.path, entry.level, 0});
            if ((entry.admission & holdsItems) != 0)
                itemLevels.push_back(entry.level + 1);
            return WalkAction::proceed;
        }
        if (searchable && entry.level <= maxDepth && entry.type == FileType::regular
            && entry.name() == *name) {
            Location match = entry.location();
            if (m_policy.canDelete(match, false)) {
                LinkTally links;
                const std::int64_t bytes = links.add(entry);
                done.matches.push_back(Match{std::move(match), links.footprint(bytes)});
            }
        }
        if (isItem && m_policy.canDelete(entry.location(), false)) {
            LinkTally links;
            const std::int64_t bytes = links.addItem(entry);
            done.sizes.insert_or_assign(entry.path, links.footprint(bytes));
        }
        return WalkAction::proceed;
    };

    WalkOptions options;
    options.lookAt = [name](std::string_view entry) {
        return name != nullptr && entry == *name;
    };
    options.enter = [this](const WalkEntry &folder) {
        return admission(folder);
    };
    // Kept to be told with the sizes and matches they make fall short.
    const auto unreadable = [&done](const Location &entry, const FileError &error) {
        done.unreadable.push_back(Unreadable{entry, error});
    };
    const Result<Done, FileError> walked =
        m_fileManager->walk(m_home, options, visit, unreadable, stop, m_anchor);
    close(0);
    done.complete = walked.ok() && !stop.stop_requested();
    m_outcome = std::move(done);
}

} // namespace brimvale
