#include "core/removal/FileRemover.h"

#include "core/model/LinkTally.h"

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

// A path whose way from its anchor passes a mount point: what lies there is another file
// system's, or another folder's seen through a bind mount.
bool isBeyondMount(const FileError &error)
{
    return error == FileError::beyondMountPoint();
}

// The policy's checks in their order, then the path's reach from its root (`reach`, the
// look from its anchor): a link in any component below the root would carry the removal
// elsewhere. Nothing when the path is admitted. A mount point on the way is left to the
// caller, which says so in a line.
std::optional<RemovedKind> refusal(const Location &url, const SafetyPolicy &policy,
                                   bool explicitSelection,
                                   const Result<FileAttributes, FileError> &reach)
{
    if (std::optional<std::string> reason = policy.protectionReason(url))
        return RemovedKind::skippedPolicy(std::move(*reason));
    if (!policy.canDelete(url, explicitSelection) || !policy.anchor(url))
        return RemovedKind::skippedPolicy(outsidePermittedRoots);
    if (!reach && !isBeyondMount(reach.error()))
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
    // Measured with a tally of its own: the files whose other links lie outside the path.
    std::vector<LinkedFile> linkedFiles = {};
};

// The paths of a run already measured: a walk that meets one does not enter it, so each
// file of a run is walked and counted once.
// One that stays because of a mount point keeps what holds it in place too.
struct CountedPath
{
    std::optional<std::string> mountPoint = std::nullopt;
};
// Known by the file's identity, not its path, so that what a long run keeps stays small;
// only a file of several links, whose links share one identity, is known by its path.
struct Counted
{
    std::unordered_map<FileIdentity, CountedPath, FileIdentityHash> byIdentity;
    std::unordered_map<std::string, CountedPath> linkedByPath;

    void add(const std::string &path, const FileAttributes &item, CountedPath counted)
    {
        if (item.type == FileType::regular && item.linkCount > 1)
            linkedByPath.emplace(path, std::move(counted));
        else
            byIdentity.emplace(item.identity, std::move(counted));
    }
    const CountedPath *find(const WalkEntry &entry) const
    {
        if (!entry.lookedAt)
            return nullptr;
        if (entry.type == FileType::regular && entry.linkCount > 1) {
            const auto found = linkedByPath.find(entry.path);
            return found == linkedByPath.end() ? nullptr : &found->second;
        }
        const auto found = byIdentity.find(entry.identity);
        return found == byIdentity.end() ? nullptr : &found->second;
    }
    bool holds(const std::string &path, const FileAttributes &item) const
    {
        if (item.type == FileType::regular && item.linkCount > 1)
            return linkedByPath.count(path) != 0;
        return byIdentity.count(item.identity) != 0;
    }
};

// The allocated size, and whether a mount point lies in the way of removing the path: the
// walk does not enter one, so removing around it would leave it and its folders behind.
// `known`: the path's attributes as seen from `anchor` a moment ago.
// `links`: the hard links met so far in the run the measure belongs to (a dry run's, where
// nothing goes in between); without it, the measure's own.
Measured measure(const Location &of, const FileManager &fileManager,
                 const std::optional<Location> &anchor, std::stop_token stop = {},
                 const Counted *counted = nullptr, const FileAttributes *known = nullptr,
                 LinkTally *links = nullptr, const WalkErrorHandler &onError = {})
{
    LinkTally own;
    LinkTally &tally = links != nullptr ? *links : own;
    Measured out;
    const auto unmet = [&] {
        if (links == nullptr)
            out.linkedFiles = own.unmet();
        return out;
    };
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
        out.bytes = tally.addItem(attributes);
        return unmet();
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
                if (const CountedPath *listed = counted->find(entry)) {
                    if (listed->mountPoint && !out.mountPoint) {
                        out.mountPoint =
                            entry.path.substr(of.path().size() + (of.isRoot() ? 0 : 1));
                        if (!listed->mountPoint->empty())
                            *out.mountPoint += "/" + *listed->mountPoint;
                    }
                    return WalkAction::skipDescendants;
                }
            }
            total += tally.add(entry);
            return WalkAction::proceed;
        },
        onError, std::move(stop), anchor);
    if (!walked && onError)
        onError(of, walked.error());
    out.bytes = walked ? total : 0;
    return walked ? unmet() : out;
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

} // namespace

std::string errorLine(const Location &url, const FileError &error)
{
    std::string line = url.lastPathComponent();
    if (!error.relativePath.empty())
        line += "/" + error.relativePath;
    return line + ": " + error.description;
}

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
    return measure(of, fileManager, anchor, std::move(stop), nullptr, nullptr, nullptr, onError)
        .bytes;
}

Footprint footprint(const Location &of, const FileManager &fileManager,
                    const std::optional<Location> &anchor, std::stop_token stop,
                    const WalkErrorHandler &onError)
{
    Measured measured =
        measure(of, fileManager, anchor, std::move(stop), nullptr, nullptr, nullptr, onError);
    return Footprint{measured.bytes, std::move(measured.linkedFiles)};
}

std::int64_t totalBytes(const std::vector<Location> &of, const FileManager &fileManager)
{
    std::int64_t total = 0;
    for (const Location &url : of)
        total += allocatedSize(url, fileManager);
    return total;
}

struct RemovalRun::State
{
    State(bool dry, RemovalStrategy how, std::optional<SafetyPolicy> judge, bool explicitly,
          FileManager &fileManager, std::function<void(const std::string &)> errorHandler)
        : dryRun(dry)
        , strategy(std::move(how))
        , policy(std::move(judge))
        , explicitSelection(explicitly)
        , session(fileManager.session())
        , files(session ? *session : fileManager)
        , onError(std::move(errorHandler))
    { }

    bool dryRun;
    RemovalStrategy strategy;
    std::optional<SafetyPolicy> policy;
    bool explicitSelection;
    // Nearby paths are opened relative to the folders opened for the path before.
    std::unique_ptr<FileManager> session;
    FileManager &files;
    std::function<void(const std::string &)> onError;
    // A dry run removes nothing, so a folder measured on its own holds the paths below it
    // that were counted already, which it leaves out.
    Counted measuredFolders;
    // Nor does it take any link away, so a file of several links counts with the last of
    // them that the run meets, as a real run frees it with the last one it removes.
    LinkTally dryRunLinks;
    RemovalResult totals;
};

RemovalRun::RemovalRun(bool dryRun, const RemovalStrategy &strategy,
                       const std::optional<SafetyPolicy> &policy, bool explicitSelection,
                       FileManager &fileManager, std::function<void(const std::string &)> onError)
    : m_state(std::make_unique<State>(dryRun, strategy, policy, explicitSelection, fileManager,
                                      std::move(onError)))
{ }

RemovalRun::~RemovalRun() = default;

const RemovalResult &RemovalRun::totals() const
{
    return m_state->totals;
}

namespace {

// Gone since it was listed: the path or a folder on its way no longer exists.
bool isGone(int code)
{
    return code == ENOENT || code == ENOTDIR;
}

} // namespace

RemovalOutcome RemovalRun::failed(State &run, const Location &url, const FileError &error)
{
    std::string line = errorLine(url, error);
    run.totals.errors.push_back(line);
    if (run.onError)
        run.onError(line);
    // Refused as a path that leaves its root is, and still said: the user asked for it to go.
    if (isBeyondMount(error)) {
        ++run.totals.skippedCount;
        return RemovalOutcome{url, RemovedKind::skippedPolicy(outsidePermittedRoots),
                              std::move(line), 0};
    }
    return RemovalOutcome{url, std::nullopt, std::move(line), 0};
}

std::optional<RemovalOutcome> RemovalRun::asListed(State &run, const Location &url,
                                                   const std::optional<Location> &anchor,
                                                   const FileAttributes &found,
                                                   const FileIdentity &listed)
{
    // Another item in its place (renamed in, or a mount on top): not what was listed.
    if (found.isMountPoint)
        return failed(run, url, FileError::mountPoint());
    if (found.identity != listed)
        return failed(run, url, FileError::replaced());
    if (found.type != FileType::directory || run.strategy.isMoveToTrash())
        return std::nullopt;

    // Its contents went before it: what is left in it was never listed, and stays.
    Result<Done, FileError> removed = run.files.removeEmptyFolder(url, anchor);
    if (!removed && removed.error().code == ENOTSUP) {
        // A file manager without the one step: empty as far as a listing tells.
        const auto entries = run.files.contentsOfDirectory(url, anchor, 1);
        if (!entries)
            removed = Result<Done, FileError>::failure(entries.error());
        else if (!entries.value().empty())
            removed = Result<Done, FileError>::failure(FileError::fromErrno(ENOTEMPTY));
        else
            removed = run.files.removeItem(url, anchor);
    }
    if (removed) {
        ++run.totals.removedCount;
        return RemovalOutcome{url, RemovedKind::deleted(), std::nullopt, 0};
    }
    if (removed.error().code == ELOOP) {
        ++run.totals.skippedCount;
        return RemovalOutcome{url, RemovedKind::skippedPolicy(outsidePermittedRoots), std::nullopt,
                              0};
    }
    if (removed.error().code == ENOTEMPTY || removed.error().code == EEXIST) {
        // A mount point inside, which no walk lists, is what the line names then.
        if (const std::optional<std::string> mount =
                measure(url, run.files, anchor, {}, nullptr, &found).mountPoint)
            return failed(run, url, FileError::mountPoint(*mount));
    }
    return failed(run, url, removed.error());
}

std::optional<RemovalOutcome> RemovalRun::process(const Location &url,
                                                  const std::optional<FileIdentity> &listed)
{
    State &run = *m_state;
    RemovalResult &result = run.totals;
    FileManager &files = run.files;
    const bool dryRun = run.dryRun;
    const std::optional<SafetyPolicy> &policy = run.policy;
    const RemovalStrategy &strategy = run.strategy;
    // Looked at once, from the anchor the removal will use. A link exists as itself,
    // dangling or not, and so does what lies beyond a link in the way (the policy
    // refuses it then).
    const std::optional<Location> anchor = lookoutOf(url, policy);
    const Result<FileAttributes, FileError> found = files.attributes(url, anchor);
    if (!found && isGone(found.error().code)) {
        ++result.skippedCount;
        return RemovalOutcome{url, RemovedKind::skippedChanged(), std::nullopt, 0};
    }
    // A path that could not be looked at (no descriptor to spare, an unreadable folder on
    // the way) may still be there: the run says so rather than counting it as gone.
    if (!found && found.error().code != ELOOP && !isBeyondMount(found.error()))
        return failed(run, url, found.error());
    if (policy) {
        if (std::optional<RemovedKind> refused =
                refusal(url, *policy, run.explicitSelection, found)) {
            ++result.skippedCount;
            return RemovalOutcome{url, std::move(refused), std::nullopt, 0};
        }
    } else if (!found && !isBeyondMount(found.error())) {
        ++result.skippedCount;
        return RemovalOutcome{url, RemovedKind::skippedChanged(), std::nullopt, 0};
    }
    if (!found)
        return failed(run, url, found.error());

    if (listed && !dryRun) {
        if (std::optional<RemovalOutcome> handled =
                asListed(run, url, anchor, found.value(), *listed))
            return handled;
    }

    // A path listed again is gone by the time a real run reaches it.
    if (dryRun && run.measuredFolders.holds(url.path(), found.value())) {
        ++result.skippedCount;
        return RemovalOutcome{url, RemovedKind::skippedChanged(), std::nullopt, 0};
    }

    // A folder whose contents went before it holds nothing to measure: one step removes
    // it (a folder that is not empty, or a mount point, takes the usual way).
    if (!dryRun && !strategy.isMoveToTrash() && found.value().type == FileType::directory
        && !found.value().isMountPoint && files.removeEmptyFolder(url, anchor)) {
        ++result.removedCount;
        return RemovalOutcome{url, RemovedKind::deleted(), std::nullopt, 0};
    }

    const Measured measured =
        measure(url, files, anchor, {}, dryRun ? &run.measuredFolders : nullptr, &found.value(),
                dryRun ? &run.dryRunLinks : nullptr);
    const std::int64_t bytes = measured.bytes;

    std::optional<FileError> failure;
    // Left in place, and so is everything around it: a dry run tells so too.
    if (measured.mountPoint) {
        failure = FileError::mountPoint(*measured.mountPoint);
        if (dryRun)
            run.measuredFolders.add(url.path(), found.value(), CountedPath{measured.mountPoint});
    } else if (dryRun) {
        ++result.removedCount;
        result.freedBytes += bytes;
        // Files too: a real run has removed the path by the time it reaches a folder that
        // holds it, so the folder counts it no more.
        run.measuredFolders.add(url.path(), found.value(), CountedPath{});
        return std::nullopt;
    } else if (strategy.isMoveToTrash()) {
        Result<std::optional<Location>, FileError> trashed = files.trashItem(url, anchor);
        if (trashed) {
            result.trashedBytes += bytes;
            ++result.removedCount;
            const Location where = trashed.value() ? *trashed.value() : url;
            return RemovalOutcome{url, RemovedKind::trashed(where), std::nullopt, bytes};
        }
        failure = trashed.error();
    } else {
        // A vendor-command strategy handed to the remover deletes too.
        const Result<Done, FileError> removed = files.removeItem(url, anchor);
        if (removed) {
            result.freedBytes += bytes;
            ++result.removedCount;
            return RemovalOutcome{url, RemovedKind::deleted(), std::nullopt, bytes};
        }
        failure = removed.error();
    }

    // A link swapped into the path after the checks: refused like any path that leaves
    // its root, with nothing touched; so too where the file manager anchors the paths
    // itself (the console cleaner's, which has no policy).
    if (failure->code == ELOOP) {
        ++result.skippedCount;
        return RemovalOutcome{url, RemovedKind::skippedPolicy(outsidePermittedRoots), std::nullopt,
                              0};
    }

    return failed(run, url, *failure);
}

RemovalResult remove(const std::vector<Location> &urls, bool dryRun,
                     const RemovalStrategy &strategy, const std::optional<SafetyPolicy> &policy,
                     bool explicitSelection, FileManager &fileManager,
                     const std::function<void(const std::string &)> &onError)
{
    RemovalRun run(dryRun, strategy, policy, explicitSelection, fileManager, onError);
    std::vector<RemovalOutcome> outcomes;
    for (std::size_t index : deepestFirstOrder(urls)) {
        if (std::optional<RemovalOutcome> outcome = run.process(urls[index]))
            outcomes.push_back(std::move(*outcome));
    }
    RemovalResult result = run.totals();
    result.outcomes = std::move(outcomes);
    return result;
}

std::int64_t freedByRemoving(const std::vector<Location> &urls, const FileManager &fileManager)
{
    const std::unique_ptr<FileManager> session = fileManager.session();
    const FileManager &files = session ? *session : fileManager;
    // What was counted for each path so far: a real run has removed those paths by the time
    // it reaches a folder that holds them, so they add nothing to it.
    Counted counted;
    LinkTally links;
    std::int64_t total = 0;
    for (std::size_t index : deepestFirstOrder(urls)) {
        const Location &url = urls[index];
        const Result<FileAttributes, FileError> found = files.attributes(url);
        if (!found)
            continue;
        // A second copy of a path is gone by the time a real run reaches it.
        if (counted.holds(url.path(), found.value()))
            continue;
        const Measured measured =
            measure(url, files, std::nullopt, {}, &counted, &found.value(), &links);
        // A mount point and what holds one stay where they are.
        const std::int64_t own = measured.mountPoint ? 0 : measured.bytes;
        total += own;
        counted.add(url.path(), found.value(), CountedPath{measured.mountPoint});
    }
    return total;
}

} // namespace brimvale::FileRemover
