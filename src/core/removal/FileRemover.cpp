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

struct Measured
{
    std::int64_t bytes = 0;
    // The first mount point found at or below the path, relative to it ("" for the path
    // itself).
    std::optional<std::string> mountPoint;
};

// The allocated size, and whether a mount point lies in the way of removing the path: the
// walk does not enter one, so removing around it would leave it and its folders behind.
Measured measure(const Location &of, const FileManager &fileManager,
                 const std::optional<Location> &anchor, std::stop_token stop = {})
{
    Measured out;
    const Result<FileAttributes, FileError> found = fileManager.attributes(of, anchor);
    if (!found)
        return out;
    if (found.value().isMountPoint) {
        out.mountPoint = std::string();
        return out;
    }
    if (found.value().type != FileType::directory) {
        out.bytes = std::max<std::int64_t>(found.value().allocatedSize, 0);
        return out;
    }

    WalkOptions options;
    options.onMountPoint = [&](const WalkEntry &entry) {
        if (!out.mountPoint)
            out.mountPoint = entry.path.substr(of.path().size() + (of.isRoot() ? 0 : 1));
        return WalkAction::proceed;
    };
    std::int64_t total = 0;
    const Result<Done, FileError> walked = fileManager.walk(
        of, options,
        [&total](const WalkEntry &entry) {
            if (entry.type == FileType::regular && entry.allocatedSize > 0)
                total += entry.allocatedSize;
            return WalkAction::proceed;
        },
        {}, std::move(stop), anchor);
    out.bytes = walked ? total : 0;
    return out;
}

// The item's last path component, the entry below it that the error is about, if any, then
// ": " and the description.
std::string errorLine(const Location &url, const FileError &error)
{
    std::string line = url.lastPathComponent();
    if (!error.relativePath.empty())
        line += "/" + error.relativePath;
    return line + ": " + error.description;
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
    return measure(of, fileManager, anchor, std::move(stop)).bytes;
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

        const Measured measured = measure(url, fileManager, anchor);
        const std::int64_t bytes = measured.bytes;

        std::optional<FileError> failure;
        // Left in place, and so is everything around it: a dry run tells so too.
        if (measured.mountPoint) {
            failure = FileError::mountPoint(*measured.mountPoint);
        } else if (dryRun) {
            ++result.removedCount;
            result.freedBytes += bytes;
            continue;
        } else if (strategy.isMoveToTrash()) {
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

        std::string line = errorLine(url, *failure);
        result.errors.push_back(line);
        result.outcomes.push_back({url, std::nullopt, line, 0});
        if (onError)
            onError(line);
    }
    return result;
}

} // namespace brimvale::FileRemover
