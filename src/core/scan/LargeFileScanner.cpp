#include "core/scan/LargeFileScanner.h"

#include "core/files/Trash.h"

#include <algorithm>

namespace brimvale::LargeFileScanner {

std::vector<LargeFileItem> scan(const Location &root, std::int64_t minBytes,
                                const SafetyPolicy &policy, const FileManager &fileManager,
                                const std::function<void(const std::string &)> &onWarning,
                                std::stop_token stop)
{
    std::vector<LargeFileItem> items;
    // Without an allowed root that holds it as the file system sees it, nothing below the
    // root could be listed.
    const std::optional<Location> anchor = policy.anchor(root);
    if (!anchor)
        return items;
    const std::optional<Location> homeTrash = platform::Trash::homeTrash(policy.homeURL());
    const std::string homeTrashPath = homeTrash ? homeTrash->path() : std::string();
    if (platform::Trash::isTrashFolder(root.path(), homeTrashPath)
        || platform::Trash::isInsideTrash(root.path(), homeTrashPath))
        return items;

    const bool rootScannable = policy.canScan(root);

    const auto warn = [&onWarning](const Location &entry, const FileError &error) {
        if (onWarning)
            onWarning("skip " + entry.lastPathComponent() + ": " + error.description);
    };
    const auto visit = [&](const WalkEntry &entry) {
        if (entry.type != FileType::regular || entry.allocatedSize < minBytes)
            return WalkAction::proceed;
        Location file = entry.location();
        if (!policy.isProtected(file) && policy.isWithinAllowedRoots(file) && !policy.isRoot(file))
            items.emplace_back(std::move(file), entry.allocatedSize);
        return WalkAction::proceed;
    };

    WalkOptions options;
    options.skipPackageDescendants = true;
    // Decided where the folders are listed, on the walk's threads. A folder met lies in one
    // that was entered: its last name decides, unless the walk started in one that would not
    // pass itself.
    options.enter = [&](const WalkEntry &folder) {
        return (rootScannable ? policy.canScanBelow(folder.location())
                              : policy.canScan(folder.location()))
            && !platform::Trash::isTrashFolder(folder.path, homeTrashPath);
    };
    const Result<Done, FileError> walked =
        fileManager.walk(root, options, visit, warn, stop, anchor);
    if (!walked)
        warn(root, walked.error());

    std::stable_sort(
        items.begin(), items.end(),
        [](const LargeFileItem &a, const LargeFileItem &b) { return a.size > b.size; });
    return items;
}

} // namespace brimvale::LargeFileScanner
