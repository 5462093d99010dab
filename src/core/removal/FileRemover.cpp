#include "core/removal/FileRemover.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_map>

namespace brimvale::FileRemover {

namespace {

// Where a path is looked at from: the anchor of its allowed root, below which no link is
// followed, or, without a policy or outside every root, the path as the kernel resolves it.
std::optional<Location> lookoutOf(const Location &url, const std::optional<SafetyPolicy> &policy)
{
    return policy ? policy->anchor(url) : std::nullopt;
}

// The policy's checks in their order, then the path's reach from its root (`reach`, the
// look from its anchor): a link in any component below the root would carry the removal
// elsewhere. Nothing when the path is admitted.
std::optional<RemovedKind> refusal(const Location &url, const SafetyPolicy &policy,
                                   bool explicitSelection,
                                   const Result<FileAttributes, FileError> &reach)
{
    if (std::optional<std::string> reason = policy.protectionReason(url))
        return RemovedKind::skippedPolicy(std::move(*reason));
    if (!policy.canDelete(url, explicitSelection) || !policy.anchor(url))
        return RemovedKind::skippedPolicy(outsidePermittedRoots);
    if (!reach)
        return RemovedKind::skippedPolicy(outsidePermittedRoots);
    return std::nullopt;
}

struct Measured
{
    std::int64_t bytes = 0;
    bool isFolder = false;
    // The first mount point found at or below the path, relative to it ("" for the path
    // itself).
    std::optional<std::string> mountPoint;
};

// The paths of a run already measured, with what was counted for each: a walk that meets
// one adds that and does not enter it, so each file of a run is walked once.
// One that stays because of a mount point keeps what holds it in place too.
struct CountedPath
{
    std::int64_t bytes = 0;
    std::optional<std::string> mountPoint = std::nullopt;
};
using Counted = std::unordered_map<std::string, CountedPath>;

// The allocated size, and whether a mount point lies in the way of removing the path: the
// walk does not enter one, so removing around it would leave it and its folders behind.
// `known`: the path's attributes as seen from `anchor` a moment ago.
Measured measure(const Location &of, const FileManager &fileManager,
                 const std::optional<Location> &anchor, std::stop_token stop = {},
                 const Counted *counted = nullptr, const FileAttributes *known = nullptr,
                 const WalkErrorHandler &onError = {})
{
    Measured out;
    FileAttributes attributes;
    if (known != nullptr) {
        attributes = *known;
    } else {
        Result<FileAttributes, FileError> found = fileManager.attributes(of, anchor);
        if (!found) {
            // Gone is nothing to count; anything else leaves the size unknown.
            if (onError && found.error().code != ENOENT && found.error().code != ENOTDIR)
                onError(of, found.error());
            return out;
        }
        attributes = std::move(found).value();
    }
    if (attributes.isMountPoint) {
        out.mountPoint = std::string();
        return out;
    }
    if (attributes.type != FileType::directory) {
        out.bytes = std::max<std::int64_t>(attributes.allocatedSize, 0);
        return out;
    }
    out.isFolder = true;

    WalkOptions options;
    options.onMountPoint = [&](const WalkEntry &entry) {
        if (!out.mountPoint)
            out.mountPoint = entry.path.substr(of.path().size() + (of.isRoot() ? 0 : 1));
        return WalkAction::proceed;
    };
    std::int64_t total = 0;
    const Result<Done, FileError> walked = fileManager.walk(
        of, options,
        [&](const WalkEntry &entry) {
            if (counted != nullptr) {
                if (const auto listed = counted->find(entry.path); listed != counted->end()) {
                    total += listed->second.bytes;
                    if (listed->second.mountPoint && !out.mountPoint) {
                        out.mountPoint =
                            entry.path.substr(of.path().size() + (of.isRoot() ? 0 : 1));
                        if (!listed->second.mountPoint->empty())
                            *out.mountPoint += "/" + *listed->second.mountPoint;
                    }
                    return WalkAction::skipDescendants;
                }
            }
            if (entry.type == FileType::regular && entry.allocatedSize > 0)
                total += entry.allocatedSize;
            return WalkAction::proceed;
        },
        onError, std::move(stop), anchor);
    if (!walked && onError)
        onError(of, walked.error());
    out.bytes = walked ? total : 0;
    return out;
}

// The order of removal: most components first, equal depths in the order given.
std::vector<std::size_t> deepestFirstOrder(const std::vector<Location> &urls)
{
    std::vector<std::pair<std::size_t, std::size_t>> keys;
    keys.reserve(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
        keys.emplace_back(urls[i].componentCount(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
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
    std::vector<Location> sorted;
    sorted.reserve(urls.size());
    for (std::size_t index : deepestFirstOrder(urls))
        sorted.push_back(std::move(urls[index]));
    return sorted;
}

std::int64_t allocatedSize(const Location &of, const FileManager &fileManager,
                           const std::optional<Location> &anchor, std::stop_token stop,
                           const WalkErrorHandler &onError)
{
    return measure(of, fileManager, anchor, std::move(stop), nullptr, nullptr, onError).bytes;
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
    // Nearby paths are opened relative to the folders opened for the path before.
    const std::unique_ptr<FileManager> session = fileManager.session();
    FileManager &files = session ? *session : fileManager;
    // A dry run removes nothing, so a folder measured on its own holds the paths below it
    // that were measured already.
    Counted measuredFolders;

    RemovalResult result;
    for (std::size_t index : deepestFirstOrder(urls)) {
        const Location &url = urls[index];
        // Looked at once, from the anchor the removal will use. A link exists as itself,
        // dangling or not, and so does what lies beyond a link in the way (the policy
        // refuses it then).
        const std::optional<Location> anchor = lookoutOf(url, policy);
        const Result<FileAttributes, FileError> found = files.attributes(url, anchor);
        if (!found && found.error().code != ELOOP) {
            ++result.skippedCount;
            result.outcomes.push_back({url, RemovedKind::skippedChanged(), std::nullopt, 0});
            continue;
        }
        if (policy) {
            if (std::optional<RemovedKind> refused =
                    refusal(url, *policy, explicitSelection, found)) {
                ++result.skippedCount;
                result.outcomes.push_back({url, std::move(refused), std::nullopt, 0});
                continue;
            }
        } else if (!found) {
            ++result.skippedCount;
            result.outcomes.push_back({url, RemovedKind::skippedChanged(), std::nullopt, 0});
            continue;
        }

        // A folder whose contents went before it holds nothing to measure: one step removes
        // it (a folder that is not empty, or a mount point, takes the usual way).
        if (!dryRun && !strategy.isMoveToTrash() && found.value().type == FileType::directory
            && !found.value().isMountPoint && files.removeEmptyFolder(url, anchor)) {
            ++result.removedCount;
            result.outcomes.push_back({url, RemovedKind::deleted(), std::nullopt, 0});
            continue;
        }

        const Measured measured =
            measure(url, files, anchor, {}, dryRun ? &measuredFolders : nullptr, &found.value());
        const std::int64_t bytes = measured.bytes;

        std::optional<FileError> failure;
        // Left in place, and so is everything around it: a dry run tells so too.
        if (measured.mountPoint) {
            failure = FileError::mountPoint(*measured.mountPoint);
            if (dryRun)
                measuredFolders.emplace(url.path(), CountedPath{0, measured.mountPoint});
        } else if (dryRun) {
            ++result.removedCount;
            result.freedBytes += bytes;
            if (measured.isFolder)
                measuredFolders.emplace(url.path(), CountedPath{bytes});
            continue;
        } else if (strategy.isMoveToTrash()) {
            Result<std::optional<Location>, FileError> trashed = files.trashItem(url, anchor);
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
            const Result<Done, FileError> removed = files.removeItem(url, anchor);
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

std::int64_t freedByRemoving(const std::vector<Location> &urls, const FileManager &fileManager)
{
    const std::unique_ptr<FileManager> session = fileManager.session();
    const FileManager &files = session ? *session : fileManager;
    // What was counted for each path so far: a real run has removed those paths by the time
    // it reaches a folder that holds them, so they add nothing to it.
    Counted counted;
    std::int64_t total = 0;
    for (std::size_t index : deepestFirstOrder(urls)) {
        const Location &url = urls[index];
        // A second copy of a path is gone by the time a real run reaches it.
        if (counted.count(url.path()) != 0)
            continue;
        const Result<FileAttributes, FileError> found = files.attributes(url);
        if (!found)
            continue;
        const Measured measured = measure(url, files, std::nullopt, {}, &counted, &found.value());
        // A mount point and what holds one stay where they are.
        const std::int64_t own = measured.mountPoint ? 0 : measured.bytes;
        total += own;
        counted.emplace(url.path(), CountedPath{0, measured.mountPoint});
    }
    return total;
}

} // namespace brimvale::FileRemover
