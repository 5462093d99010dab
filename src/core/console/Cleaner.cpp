#include "core/console/Cleaner.h"

#include "core/console/FileScanner.h"
#include "core/model/LinkTally.h"
#include "core/platform/ForwardingFileManager.h"
#include "core/removal/FileRemover.h"
#include "core/text/ByteCountFormatter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace brimvale {

namespace {

// Clamps instead of wrapping. A sum can overflow only when both numbers have the same sign, so the
// sign of b alone tells which limit was passed.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// Resolves every path below the home folder without following links, so that a link
// swapped in after the scan cannot carry a removal out of the listed folders: such a
// removal fails and is reported instead.
class HomeAnchored final : public ForwardingFileManager
{
public:
    // Wraps a file manager owned elsewhere; m_session stays empty.
    HomeAnchored(FileManager &inner, Location home)
        : ForwardingFileManager(inner)
        , m_home(std::move(home))
    { }
    // Over a session of the inner file manager, which it keeps.
    HomeAnchored(std::unique_ptr<FileManager> session, Location home)
        : ForwardingFileManager(*session)
        , m_session(std::move(session))
        , m_home(std::move(home))
    { }

    std::unique_ptr<FileManager> session() const override
    {
        std::unique_ptr<FileManager> innerSession = inner().session();
        if (!innerSession)
            return nullptr;
        auto anchored = std::make_unique<HomeAnchored>(std::move(innerSession), m_home);
        anchored->m_onMountPoint = m_onMountPoint;
        return anchored;
    }

    Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const override
    {
        return inner().attributes(item, anchored(anchor));
    }
    Result<std::vector<DirectoryEntry>, FileError> contentsOfDirectory(
        const Location &folder, const std::optional<Location> &anchor = std::nullopt,
        std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const override
    {
        return inner().contentsOfDirectory(folder, anchored(anchor), maxEntries);
    }
    Result<Done, FileError>
    walk(const Location &root, const WalkOptions &options, const WalkVisitor &visit,
         const WalkErrorHandler &onError, std::stop_token stop = {},
         const std::optional<Location> &anchor = std::nullopt) const override
    {
        if (!m_onMountPoint)
            return inner().walk(root, options, visit, onError, std::move(stop), anchored(anchor));
        WalkOptions watched = options;
        watched.onMountPoint = [this, &options](const WalkEntry &mountPoint) {
            m_onMountPoint(mountPoint);
            return options.onMountPoint ? options.onMountPoint(mountPoint) : WalkAction::proceed;
        };
        return inner().walk(root, watched, visit, onError, std::move(stop), anchored(anchor));
    }
    // Told of every mount point the walks meet (the console's dry run, which walks nothing
    // again to find them).
    void watchMountPoints(std::function<void(const WalkEntry &)> onMountPoint)
    {
        m_onMountPoint = std::move(onMountPoint);
    }
    Result<std::optional<Location>, FileError>
    trashItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override
    {
        return inner().trashItem(item, anchored(anchor));
    }
    Result<Done, FileError>
    removeItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override
    {
        return inner().removeItem(item, anchored(anchor));
    }
    Result<Done, FileError>
    removeEmptyFolder(const Location &item,
                      const std::optional<Location> &anchor = std::nullopt) override
    {
        return inner().removeEmptyFolder(item, anchored(anchor));
    }

private:
    std::optional<Location> anchored(const std::optional<Location> &anchor) const
    {
        // An anchor given by the caller wins; the home folder only fills the gap.
        return anchor ? anchor : m_home;
    }

    std::unique_ptr<FileManager> m_session;
    Location m_home;
    std::function<void(const WalkEntry &)> m_onMountPoint;
};

// The mount points a dry run's walks met: a folder that holds one stays, as in a real run.
// Few as a rule.
class MetMountPoints
{
public:
    void add(const std::string &path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.push_back(path);
    }
    // The first one met below `folder`, relative to it.
    std::optional<std::string> below(const Location &folder) const
    {
        const std::lock_guard lock(m_mutex);
        for (const std::string &path : m_paths) {
            if (path.size() > folder.path().size() && isSameOrBelow(path, folder.path()))
                return path.substr(folder.path().size() + 1);
        }
        return std::nullopt;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
};

// Listed by the walk of an earlier target, which a real run has removed by now.
bool listedBefore(const Location &item, const std::vector<Location> &walkedFolders)
{
    return std::any_of(walkedFolders.begin(), walkedFolders.end(), [&](const Location &folder) {
        return item.path().size() > folder.path().size()
            && isSameOrBelow(item.path(), folder.path());
    });
}

} // namespace

// Keeps a pointer to the file manager, which must outlive the cleaner. The home folder is read
// once, so scan and anchor use the same one.
Cleaner::Cleaner(std::set<CleanTarget> targets, bool dryRun, FileManager &fileManager)
    : m_targets(std::move(targets))
    , m_dryRun(dryRun)
    , m_fileManager(&fileManager)
    , m_homeURL(fileManager.homeDirectory())
{ }

CleanRunSummary Cleaner::run(std::ostream &out, std::ostream &err) const
{
    CleanRunSummary summary;
    if (m_dryRun)
        out << "Dry run (no files will be deleted)\n---\n";

    const auto warn = [&err](const std::string &text) {
        err << "Warning: " << text << '\n';
    };
    const auto fail = [&err](const std::string &text) {
        err << "Error: " << text << '\n';
    };
    HomeAnchored files(*m_fileManager, m_homeURL);
    MetMountPoints mountPoints;
    if (m_dryRun)
        files.watchMountPoints([&mountPoints](const WalkEntry &met) { mountPoints.add(met.path); });
    // What a real run frees: every item listed goes, each in its turn, so a file of several
    // links frees its blocks with the last of them, whichever target lists it.
    LinkTally links;
    // The folders walked by the targets before: what they listed is gone when a real run
    // reaches the next target.
    std::vector<Location> walkedFolders;

    for (CleanTarget target : allCases<CleanTarget>) {
        if (m_targets.count(target) == 0)
            continue;
        // Each item goes as the walk hands it over, a folder after what it held, so that no
        // list of them is kept. The block list has already kept them to what may go; no
        // safety policy here.
        FileRemover::RemovalRun removal(false, RemovalStrategy::deleteImmediately(), std::nullopt,
                                        false, files, fail);
        std::int64_t items = 0;
        // The dry run's own figures, told from the walk's entries: each file is looked at
        // once, and nothing is walked again.
        std::int64_t wouldRemove = 0;
        std::int64_t wouldFree = 0;
        std::int64_t wouldFail = 0;
        FileScanner::forEachItem(
            target, m_homeURL, files, warn,
            [&](const Location &item, const WalkEntry *file,
                const std::optional<FileIdentity> &listed) {
                if (!m_dryRun) {
                    ++items;
                    // Only what the walk met there goes: not a folder renamed
                    // into its place.
                    removal.process(item, listed);
                    return;
                }
                if (listedBefore(item, walkedFolders))
                    return;
                ++items;
                if (file != nullptr) {
                    ++wouldRemove;
                    wouldFree = saturatingAdd(wouldFree, links.addItem(*file));
                } else if (const std::optional<std::string> held = mountPoints.below(item)) {
                    ++wouldFail;
                    fail(FileRemover::errorLine(item, FileError::mountPoint(*held)));
                } else {
                    ++wouldRemove;
                }
            });
        // A folder that listed nothing (missing, blocked) has nothing gone below it.
        if (const std::optional<Location> walked =
                FileScanner::walkedFolder(target, m_homeURL, files);
            walked && items != 0)
            walkedFolders.push_back(*walked);
        if (items == 0) {
            out << id(target) << ": nothing to clean\n";
            continue;
        }
        const RemovalResult &result = removal.totals();
        const std::int64_t freed = m_dryRun ? wouldFree : result.freedBytes;
        summary.totalBytes = saturatingAdd(summary.totalBytes, freed);
        summary.failureCount +=
            m_dryRun ? wouldFail : static_cast<std::int64_t>(result.errors.size());
        out << id(target) << ": " << (m_dryRun ? "Would remove" : "Removed") << ' '
            << (m_dryRun ? wouldRemove : result.removedCount) << " item(s), "
            << formatByteCount(freed) << '\n';
    }

    out << "---\n"
        << (m_dryRun ? "Would free total: " : "Freed total: ")
        << formatByteCount(summary.totalBytes) << '\n';
    out.flush();
    return summary;
}

} // namespace brimvale
