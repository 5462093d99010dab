#include "core/console/Cleaner.h"

#include "core/console/FileScanner.h"
#include "core/platform/ForwardingFileManager.h"
#include "core/removal/FileRemover.h"
#include "core/removal/LinkTally.h"
#include "core/text/ByteCountFormatter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <ostream>

namespace brimvale {

namespace {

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
        return std::make_unique<HomeAnchored>(std::move(innerSession), m_home);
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
        return inner().walk(root, options, visit, onError, std::move(stop), anchored(anchor));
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
        return anchor ? anchor : m_home;
    }

    std::unique_ptr<FileManager> m_session;
    Location m_home;
};

} // namespace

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

    for (CleanTarget target : allCases<CleanTarget>) {
        if (m_targets.count(target) == 0)
            continue;
        // Each item goes as the walk hands it over, a folder after what it held, so that no
        // list of them is kept. The block list has already kept them to what may go; no
        // safety policy here.
        FileRemover::RemovalRun removal(m_dryRun, RemovalStrategy::deleteImmediately(),
                                        std::nullopt, false, files, fail);
        std::int64_t items = 0;
        // What a real run would free: every file listed goes, each in its turn, so a file of
        // several links frees its blocks once all of them were listed.
        LinkTally links;
        std::int64_t wouldFree = 0;
        FileScanner::forEachItem(target, m_homeURL, files, warn,
                                 [&](const Location &item, const WalkEntry *file,
                                     const std::optional<FileIdentity> &listed) {
                                     ++items;
                                     if (m_dryRun && file != nullptr)
                                         wouldFree = saturatingAdd(
                                             wouldFree,
                                             file->type == FileType::regular
                                                 ? links.add(*file)
                                                 : std::max<std::int64_t>(file->allocatedSize, 0));
                                     // Only what the walk met there goes: not a folder renamed into
                                     // its place.
                                     removal.process(item, listed);
                                 });
        if (items == 0) {
            out << id(target) << ": nothing to clean\n";
            continue;
        }
        const RemovalResult &result = removal.totals();
        const std::int64_t freed = m_dryRun ? wouldFree : result.freedBytes;
        summary.totalBytes = saturatingAdd(summary.totalBytes, freed);
        summary.failureCount += static_cast<std::int64_t>(result.errors.size());
        out << id(target) << ": " << (m_dryRun ? "Would remove" : "Removed") << ' '
            << result.removedCount << " item(s), " << formatByteCount(freed) << '\n';
    }

    out << "---\n"
        << (m_dryRun ? "Would free total: " : "Freed total: ")
        << formatByteCount(summary.totalBytes) << '\n';
    out.flush();
    return summary;
}

} // namespace brimvale
