#include "core/console/FileScanner.h"

#include "core/console/Blacklist.h"

namespace brimvale::FileScanner {

namespace {

// Hidden entries and package contents included; nothing below the home folder is reached
// through a link. Unreadable entries, the folder itself included, become warnings.
void walkEverything(const Location &folder, const Location &home, const FileManager &fileManager,
                    const WalkVisitor &visit, const WarningHandler &onWarning)
{
    const WalkErrorHandler warn = [&onWarning](const Location &entry, const FileError &error) {
        if (onWarning)
            onWarning("skip " + entry.lastPathComponent() + ": " + error.description);
    };
    WalkOptions options;
    options.skipHidden = false;
    options.skipPackageDescendants = false;
    if (Result<Done, FileError> walked = fileManager.walk(folder, options, visit, warn, {}, home);
        !walked)
        warn(folder, walked.error());
}

std::vector<Location> folderWalk(const Location &folder, const Location &home,
                                 const FileManager &fileManager, const WarningHandler &onWarning)
{
    if (!fileManager.exists(folder) || Blacklist::isBlocked(folder, home))
        return {};

    struct Listed
    {
        Location location;
        bool holdsBlocked = false;
    };
    std::vector<Listed> listed;
    // The listed folders that hold the entry being visited, by level (the walk goes depth
    // first, so they are the folders entered and not yet left).
    std::vector<std::size_t> holders;

    const auto visit = [&](const WalkEntry &entry) {
        holders.resize(static_cast<std::size_t>(entry.level - 1));
        Location location =
            Location::fromStandardized(entry.path, entry.type == FileType::directory);
        // The walk enters no blocked folder, so what holds the entry is not blocked.
        if (Blacklist::isBlockedBelow(location, home)) {
            // Every listed folder above it would take it along when removed.
            for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder) {
                if (listed[*holder].holdsBlocked)
                    break; // and so are the folders above it
                listed[*holder].holdsBlocked = true;
            }
            return WalkAction::skipDescendants;
        }
        if (entry.type == FileType::directory)
            holders.push_back(listed.size());
        listed.push_back({std::move(location), false});
        return WalkAction::proceed;
    };
    walkEverything(folder, home, fileManager, visit, onWarning);

    std::vector<Location> result;
    result.reserve(listed.size());
    for (Listed &item : listed) {
        if (!item.holdsBlocked)
            result.push_back(std::move(item.location));
    }
    return result;
}

std::vector<Location> dsStoreSearch(const Location &folder, const Location &home,
                                    const FileManager &fileManager, const WarningHandler &onWarning)
{
    std::vector<Location> result;
    const auto visit = [&](const WalkEntry &entry) {
        // A folder of that name is walked like any other and never listed: its removal would
        // take along whatever it holds, blocked entries included.
        if (entry.type != FileType::directory && entry.name() == ".DS_Store") {
            Location location = Location::fromStandardized(entry.path, false);
            if (!Blacklist::isBlocked(location, home))
                result.push_back(std::move(location));
        }
        return WalkAction::proceed;
    };
    walkEverything(folder, home, fileManager, visit, onWarning);
    return result;
}

// The folder walk of scan(), folders handed over when the walk leaves them.
void folderItems(const Location &folder, const Location &home, const FileManager &fileManager,
                 const WarningHandler &onWarning, const ItemHandler &onItem)
{
    if (!fileManager.exists(folder) || Blacklist::isBlocked(folder, home))
        return;

    struct Open
    {
        int level = 0;
        std::size_t nameLength = 0;
        bool holdsBlocked = false;
        std::optional<FileIdentity> identity;
    };
    // The listed folders being walked, and the path of the deepest of them, kept by name:
    // no folder keeps a path of its own.
    std::vector<Open> open;
    std::string current = folder.path();
    const auto closeTo = [&](int level) {
        while (!open.empty() && open.back().level >= level) {
            const Open left = open.back();
            open.pop_back();
            if (!left.holdsBlocked)
                onItem(Location::fromStandardized(current, true), nullptr, left.identity);
            current.resize(current.size() - left.nameLength - 1);
        }
    };

    const auto visit = [&](const WalkEntry &entry) {
        closeTo(entry.level);
        const bool isFolder = entry.type == FileType::directory;
        Location location = Location::fromStandardized(entry.path, isFolder);
        // The walk enters no blocked folder, so what holds the entry is not blocked.
        if (Blacklist::isBlockedBelow(location, home)) {
            // Every listed folder above it would take it along when removed.
            for (auto holder = open.rbegin(); holder != open.rend(); ++holder) {
                if (holder->holdsBlocked)
                    break; // and so are the folders above it
                holder->holdsBlocked = true;
            }
            return WalkAction::skipDescendants;
        }
        const std::optional<FileIdentity> identity =
            entry.lookedAt ? std::optional<FileIdentity>(entry.identity) : std::nullopt;
        if (!isFolder) {
            onItem(location, &entry, identity);
            return WalkAction::proceed;
        }
        const std::string_view name = entry.name();
        // The target lies below the home folder, never at "/".
        open.push_back(Open{entry.level, name.size(), false, identity});
        current += '/';
        current += name;
        return WalkAction::proceed;
    };
    walkEverything(folder, home, fileManager, visit, onWarning);
    closeTo(1);
}

} // namespace

std::optional<Location> walkedFolder(CleanTarget target, const Location &homeURL,
                                     const FileManager &fileManager)
{
    switch (target) {
    case CleanTarget::cache:
        return homeURL.appending("Library/Caches", true);
    case CleanTarget::logs:
        return homeURL.appending("Library/Logs", true);
    case CleanTarget::trash:
        return fileManager.trashDirectory().value_or(homeURL.appending(".Trash", true));
    case CleanTarget::dsstore:
        return std::nullopt;
    }
    return std::nullopt;
}

void forEachItem(CleanTarget target, const Location &homeURL, const FileManager &fileManager,
                 const WarningHandler &onWarning, const ItemHandler &onItem)
{
    if (homeURL.isRoot())
        return;
    switch (target) {
    case CleanTarget::cache:
    case CleanTarget::logs:
    case CleanTarget::trash:
        folderItems(*walkedFolder(target, homeURL, fileManager), homeURL, fileManager, onWarning,
                    onItem);
        return;
    case CleanTarget::dsstore: {
        const auto visit = [&](const WalkEntry &entry) {
            if (entry.type != FileType::directory && entry.name() == ".DS_Store") {
                const Location location = Location::fromStandardized(entry.path, false);
                if (!Blacklist::isBlocked(location, homeURL))
                    onItem(location, &entry,
                           entry.lookedAt ? std::optional<FileIdentity>(entry.identity)
                                          : std::nullopt);
            }
            return WalkAction::proceed;
        };
        walkEverything(homeURL, homeURL, fileManager, visit, onWarning);
        return;
    }
    }
}

std::vector<Location> scan(CleanTarget target, const Location &homeURL,
                           const FileManager &fileManager, const WarningHandler &onWarning)
{
    // No home to keep within: everything would be blocked anyway.
    if (homeURL.isRoot())
        return {};
    if (const std::optional<Location> folder = walkedFolder(target, homeURL, fileManager))
        return folderWalk(*folder, homeURL, fileManager, onWarning);
    return dsStoreSearch(homeURL, homeURL, fileManager, onWarning);
}

} // namespace brimvale::FileScanner
