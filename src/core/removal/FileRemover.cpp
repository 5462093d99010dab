#include "core/removal/FileRemover.h"

#include <algorithm>
#include <cerrno>

namespace brimvale::FileRemover {

namespace {

struct Admission
{
    bool admitted = false;
    std::optional<RemovedKind> refusal;
    std::optional<Location> anchor;
};

// The policy's checks in their order, then the path's reach from its root: a link in any
// component below the root would carry the removal elsewhere.
Admission admit(const Location &url, const SafetyPolicy &policy, bool explicitSelection,
                const FileManager &fileManager)
{
    if (std::optional<std::string> reason = policy.protectionReason(url))
        return {false, RemovedKind::skippedPolicy(std::move(*reason)), std::nullopt};
    if (!policy.canDelete(url, explicitSelection))
        return {false, RemovedKind::skippedPolicy(outsidePermittedRoots), std::nullopt};
    std::optional<Location> anchor = policy.anchor(url);
    if (!anchor)
        return {false, RemovedKind::skippedPolicy(outsidePermittedRoots), std::nullopt};
    const Result<FileAttributes, FileError> reached = fileManager.attributes(url, anchor);
    if (!reached && reached.error().code == ELOOP)
        return {false, RemovedKind::skippedPolicy(outsidePermittedRoots), std::nullopt};
    if (!reached && reached.error().code == ENOENT)
        return {false, RemovedKind::skippedChanged(), std::nullopt};
    return {true, std::nullopt, std::move(anchor)};
}

} // namespace

std::vector<Location> deepestFirst(std::vector<Location> urls)
{
    std::stable_sort(urls.begin(), urls.end(), [](const Location &a, const Location &b) {
        return a.componentCount() > b.componentCount();
    });
    return urls;
}

std::int64_t allocatedSize(const Location &of, const FileManager &fileManager,
                           const std::optional<Location> &anchor, std::stop_token stop)
{
    const Result<FileAttributes, FileError> found = fileManager.attributes(of, anchor);
    if (!found)
        return 0;
    if (found.value().type != FileType::directory)
        return std::max<std::int64_t>(found.value().allocatedSize, 0);

    std::int64_t total = 0;
    const Result<Done, FileError> walked = fileManager.walk(
        of, WalkOptions{},
        [&total](const WalkEntry &entry) {
            if (entry.type == FileType::regular && entry.allocatedSize > 0)
                total += entry.allocatedSize;
            return WalkAction::proceed;
        },
        {}, std::move(stop), anchor);
    return walked ? total : 0;
}

std::int64_t totalBytes(const std::vector<Location> &of, const FileManager &fileManager)
{
    std::int64_t total = 0;
    for (const Location &url : of)
        total += allocatedSize(url, fileManager);
    return total;
}

RemovalResult remove(const std::vector<Location> &urls, bool dryRun,
                     const RemovalStrategy &strategy, const std::optional<SafetyPolicy> &policy,
                     bool explicitSelection, FileManager &fileManager,
                     const std::function<void(const std::string &)> &onError)
{
    RemovalResult result;
    for (const Location &url : deepestFirst(urls)) {
        // A link exists as itself, dangling or not.
        if (!fileManager.exists(url)) {
            ++result.skippedCount;
            result.outcomes.push_back({url, RemovedKind::skippedChanged(), std::nullopt, 0});
            continue;
        }

        std::optional<Location> anchor;
        if (policy) {
            Admission admission = admit(url, *policy, explicitSelection, fileManager);
            if (!admission.admitted) {
                ++result.skippedCount;
                result.outcomes.push_back({url, std::move(admission.refusal), std::nullopt, 0});
                continue;
            }
            anchor = std::move(admission.anchor);
        }

        const std::int64_t bytes = allocatedSize(url, fileManager, anchor);

        if (dryRun) {
            ++result.removedCount;
            result.freedBytes += bytes;
            continue;
        }

        std::optional<FileError> failure;
        if (strategy.isMoveToTrash()) {
            Result<std::optional<Location>, FileError> trashed = fileManager.trashItem(url, anchor);
            if (trashed) {
                result.trashedBytes += bytes;
                ++result.removedCount;
                const Location where = trashed.value() ? *trashed.value() : url;
                result.outcomes.push_back({url, RemovedKind::trashed(where), std::nullopt, bytes});
                continue;
            }
            failure = trashed.error();
        } else {
            // A vendor-command strategy handed to the remover deletes too.
            const Result<Done, FileError> removed = fileManager.removeItem(url, anchor);
            if (removed) {
                result.freedBytes += bytes;
                ++result.removedCount;
                result.outcomes.push_back({url, RemovedKind::deleted(), std::nullopt, bytes});
                continue;
            }
            failure = removed.error();
        }

        // A link swapped into the path after the checks: refused like any path that leaves
        // its root, with nothing touched.
        if (anchor && failure->code == ELOOP) {
            ++result.skippedCount;
            result.outcomes.push_back(
                {url, RemovedKind::skippedPolicy(outsidePermittedRoots), std::nullopt, 0});
            continue;
        }

        std::string line = url.lastPathComponent() + ": " + failure->description;
        result.errors.push_back(line);
        result.outcomes.push_back({url, std::nullopt, line, 0});
        if (onError)
            onError(line);
    }
    return result;
}

} // namespace brimvale::FileRemover
