#pragma once

#include "core/model/Footprint.h"
#include "core/model/RemovalStrategy.h"
#include "core/model/SafetyPolicy.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace brimvale {

// What happened to one admitted or skipped path.
struct RemovedKind
{
    // Moved to the Trash; the item's new location there (the path as handed in when the
    // platform reports none).
    struct Trashed
    {
        Location url;
        bool operator==(const Trashed &) const = default;
    };
    // Refused by the safety policy, with the reason.
    struct SkippedPolicy
    {
        std::string reason;
        bool operator==(const SkippedPolicy &) const = default;
    };
    struct Deleted
    {
        bool operator==(const Deleted &) const = default;
    };
    // No item existed at the path any more.
    struct SkippedChanged
    {
        bool operator==(const SkippedChanged &) const = default;
    };

    using Value = std::variant<Trashed, SkippedPolicy, Deleted, SkippedChanged>;
    Value value;

    template<class Case>
    requires std::is_constructible_v<Value, Case> RemovedKind(Case c)
        : value(std::move(c))
    { }

    static RemovedKind trashed(Location url) { return Trashed{std::move(url)}; }
    static RemovedKind skippedPolicy(std::string reason)
    {
        return SkippedPolicy{std::move(reason)};
    }
    static RemovedKind deleted() { return Deleted{}; }
    static RemovedKind skippedChanged() { return SkippedChanged{}; }

    bool operator==(const RemovedKind &) const = default;
};

// The record of one path.
struct RemovalOutcome
{
    // The path exactly as it was handed in.
    Location url;
    // Absent exactly when the removal was attempted and failed.
    std::optional<RemovedKind> kind;
    // The error line of a failed removal, or of a path refused for lying beyond a mount
    // point.
    std::optional<std::string> error;
    // The allocated bytes counted for this path; 0 for skipped and failed paths.
    std::int64_t bytes = 0;
};

// What a removal call returns.
struct RemovalResult
{
    std::int64_t freedBytes = 0;
    std::int64_t trashedBytes = 0;
    std::int64_t removedCount = 0;
    std::int64_t skippedCount = 0;
    // One line per failed removal, in processing order.
    std::vector<std::string> errors;
    // One record per processed path, in processing order.
    std::vector<RemovalOutcome> outcomes;
};

// Deletes files, moves them to the Trash, and owns the allocated-size measure.
namespace FileRemover {

// The reason given for a path outside the allowed roots, an allowed root itself and user
// content without explicit selection, and for a path that reaches outside its root
// through a link.
inline constexpr const char *outsidePermittedRoots = "outside permitted roots";

// An error line: the item's last path component, the entry below it that the error is
// about, if any, then ": " and the description.
std::string errorLine(const Location &url, const FileError &error);

// Removes the paths, deepest first. Each must still exist and, with a policy, pass its
// admission checks and be reachable from its allowed root without passing a link or a mount
// point (one on the way is a policy skip with the error line "NAME: lies beyond a mount
// point", the only skip with a line); it is measured right before it is touched (in a dry
// run, a folder is measured without what was counted below it already, so each file is
// walked and counted once, as the real run frees it). A path that is a mount point or holds
// one is left whole, with the error line "NAME/BELOW: is a mount point" (also in a dry run).
// Never fails: failures are error lines, also handed to `onError`.
RemovalResult remove(const std::vector<Location> &urls, bool dryRun,
                     const RemovalStrategy &strategy, const std::optional<SafetyPolicy> &policy,
                     bool explicitSelection, FileManager &fileManager,
                     const std::function<void(const std::string &)> &onError = {});

// A removal run taken one path at a time, for a caller that hands over paths as it finds
// them, in an order where a folder's contents come before it (as remove() sorts them): each
// path is handled as remove() handles it, and only the totals are kept, not the outcomes.
class RemovalRun
{
public:
    RemovalRun(bool dryRun, const RemovalStrategy &strategy,
               const std::optional<SafetyPolicy> &policy, bool explicitSelection,
               FileManager &fileManager, std::function<void(const std::string &)> onError = {});
    ~RemovalRun();
    RemovalRun(const RemovalRun &) = delete;
    RemovalRun &operator=(const RemovalRun &) = delete;

    // The path's outcome; nothing for a path a dry run admits (remove() records none).
    // `listed`: which item a walk met at the path. It goes only while it is still that item,
    // and a folder, whose contents were handed over before it, only as an empty folder (or
    // whole to the Trash); anything else is an error line, with nothing removed.
    std::optional<RemovalOutcome> process(const Location &url,
                                          const std::optional<FileIdentity> &listed = std::nullopt);
    // The counts, bytes and error lines so far, without outcomes.
    const RemovalResult &totals() const;

private:
    struct State;
    // Records `error` as the path's error line; a path beyond a mount point counts as
    // refused too.
    static RemovalOutcome failed(State &run, const Location &url, const FileError &error);
    // The handling of a path with the identity it was listed with; nothing when it takes the
    // usual way from here.
    static std::optional<RemovalOutcome> asListed(State &run, const Location &url,
                                                  const std::optional<Location> &anchor,
                                                  const FileAttributes &found,
                                                  const FileIdentity &listed);
    std::unique_ptr<State> m_state;
};

// The allocated size of a file, a link (its own blocks) or a whole folder (the regular
// files met by one deep walk, hidden entries and package contents included, mount points
// not entered); never negative, 0 for what cannot be read. What removing it would free: a
// file of several hard links counts once, and only when all of its links lie inside what
// is measured (a file with a link elsewhere counts 0). With an anchor, no link below it is
// followed. A stop request ends the walk early with what was counted so far. What could not
// be read, so that the size falls short (the item itself, unless it is gone, or an entry
// below it), goes to `onError`.
std::int64_t allocatedSize(const Location &of, const FileManager &fileManager,
                           const std::optional<Location> &anchor = std::nullopt,
                           std::stop_token stop = {}, const WalkErrorHandler &onError = {});

// allocatedSize(), with the files of several links whose other links lie outside the item:
// what removing it frees together with whatever holds those.
Footprint footprint(const Location &of, const FileManager &fileManager,
                    const std::optional<Location> &anchor = std::nullopt, std::stop_token stop = {},
                    const WalkErrorHandler &onError = {});

// What a real run of remove(urls, ...) would free, told without touching anything (the
// Clean screen's figure of what went to the Trash): the paths deepest first, each counting what
// lies below it outside the paths counted before, so that a file counts once however many listed
// folders hold it, and a file of several hard links counts once all of its links were met
// among the paths; a path that is or holds a mount point counts nothing, as it stays.
// Linear in the number of entries below the paths.
std::int64_t freedByRemoving(const std::vector<Location> &urls, const FileManager &fileManager);

// The sum of allocatedSize over the list, duplicates included.
std::int64_t totalBytes(const std::vector<Location> &of, const FileManager &fileManager);

// Most path components first; paths of equal depth keep their order.
std::vector<Location> deepestFirst(std::vector<Location> urls);

} // namespace FileRemover

} // namespace brimvale
