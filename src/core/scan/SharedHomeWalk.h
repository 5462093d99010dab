#pragma once

#include "core/model/Footprint.h"
#include "core/model/SafetyPolicy.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace brimvale {

// One walk of the home folder in place of the walks that the categories of one scan run
// would each make below it, so that every folder is read once: it finds what the name
// search would find, and measures what the size measures would measure, with the same
// rules (Parts of the scan engine and of the project scanner). The first scan that asks for
// a result walks, on its own thread with the file manager's helpers, while the others wait
// for it. What the walk did not measure (an item it never met, one on another mount, or
// everything after a stop) is for the caller to measure as before. Safe to use from any
// number of threads.
class SharedHomeWalk
{
public:
    struct NameSearch
    {
        std::string name;
        std::int64_t maxDepth = 0;
    };
    struct BuildSearch
    {
        std::vector<Location> roots;
        std::set<std::string> names;
        std::int64_t maxDepth = 0;
    };
    // What the walk is for; every folder below the home folder.
    struct Plan
    {
        // Folders whose entries are measured, each on its own.
        std::vector<Location> entryRoots;
        // Folders measured whole.
        std::vector<Location> wholeRoots;
        std::optional<NameSearch> nameSearch;
        std::optional<BuildSearch> buildSearch;
    };
    struct Match
    {
        Location url;
        Footprint bytes;
    };

    // Walks `home` below `anchor` (as the name search would), judging by `policy`.
    SharedHomeWalk(Plan plan, SafetyPolicy policy, Location home, std::optional<Location> anchor,
                   std::shared_ptr<const FileManager> fileManager);

    const Plan &plan() const { return m_plan; }

    // The allocated size the walk measured for `item`, as FileRemover::footprint tells it;
    // nothing when it did not measure it. What the walk could not read at or below the item,
    // so that the size falls short, goes to `onUnreadable` with the size.
    std::optional<Footprint> footprint(const Location &item, std::stop_token stop,
                                       const WalkErrorHandler &onUnreadable = {}) const;
    // The name search's matches in walk order; nothing when the plan has no name search or
    // the walk did not finish. What the walk could not read where the search looks goes to
    // `onUnreadable` with the matches.
    const std::vector<Match> *matches(std::stop_token stop,
                                      const WalkErrorHandler &onUnreadable = {}) const;

private:
    struct Unreadable
    {
        Location url;
        FileError error;
    };
    struct Outcome
    {
        bool complete = false;
        std::unordered_map<std::string, Footprint> sizes;
        std::vector<Match> matches;
        // In walk order; few, as a rule.
        std::vector<Unreadable> unreadable;
    };

    const Outcome &outcome(std::stop_token stop) const;
    void walk(std::stop_token stop) const;
    unsigned admission(const WalkEntry &folder) const;

    Plan m_plan;
    SafetyPolicy m_policy;
    Location m_home;
    std::optional<Location> m_anchor;
    std::shared_ptr<const FileManager> m_fileManager;
    std::set<std::string> m_allRoots;

    // The first caller walks; the others wait, each on its own stop token, until it is done.
    mutable std::mutex m_walkLock;
    mutable std::condition_variable_any m_walked;
    mutable bool m_walking = false;
    mutable bool m_walkDone = false;
    mutable Outcome m_outcome;
};

} // namespace brimvale
