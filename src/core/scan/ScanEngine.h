#pragma once

#include "core/model/CategoryResult.h"
#include "core/model/CleanCategory.h"
#include "core/model/PathSpec.h"
#include "core/model/RootSpec.h"
#include "core/model/SafetyPolicy.h"
#include "core/model/ScanCapabilities.h"
#include "core/platform/FileManager.h"
#include "core/process/CommandExecuting.h"
#include "core/scan/SharedHomeWalk.h"
#include "core/text/Location.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace brimvale {

// Turns one cleaning category into one result by the category's discovery strategy. An
// immutable value: one engine may serve several scans at once on different threads.
//
// Every root is walked only when it is reachable from the allowed root that holds it
// without passing a symbolic link, the rule removals follow; a root that is a link is not
// walked at all.
class ScanEngine
{
public:
    using WarningHandler = std::function<void(const std::string &)>;
    using RootResolver = std::function<std::vector<Location>(const RootSpec &)>;

    // `runner` may be null: the build may not launch tools. The claimed roots are computed
    // here from `catalog` (the whole catalog, also the categories this build cannot offer).
    ScanEngine(SafetyPolicy policy, PathContext context, ScanCapabilities capabilities,
               std::shared_ptr<const CommandExecuting> runner,
               std::shared_ptr<const FileManager> fileManager,
               const std::vector<CleanCategory> &catalog);

    // A copy of this engine whose scans of `categories` share one walk of the home folder
    // (SharedHomeWalk), as one scan run of the Clean screen: every folder below the home
    // folder is then read once for all of them, and every result is the same as this
    // engine's. A plain copy when the file manager walks on one thread, or without an
    // allowed root that is the home folder itself.
    ScanEngine sharingWalks(const std::vector<CleanCategory> &categories) const;

    // Never fails. An unreadable entry counts as empty, but one that could not be read for
    // want of descriptors or memory, so that a size or the findings fall short, is told in
    // the result's warnings ("skip <name>: <reason>"). The name search's unreadable entries
    // go to `onWarning` instead when one is given, every one of them, called on the
    // scanning thread. A stop request ends the walks early; what comes back
    // then is incomplete and meant to be dropped.
    CategoryResult scan(const CleanCategory &category, const WarningHandler &onWarning = {},
                        std::stop_token stop = {}) const;

    // The standardized paths (without the folder mark) of every root of every category,
    // leaving out "/", the empty path and the paths in `ignoring`.
    static std::unordered_set<std::string>
    claimedRootPaths(const std::vector<CleanCategory> &catalog,
                     const std::unordered_set<std::string> &ignoring, const RootResolver &resolve);

    // The folders a root spec stands for; possibly none.
    static std::vector<Location> resolve(const RootSpec &root, const PathContext &context,
                                         const FileManager &fileManager);

    // "*" stands for any run of characters, none included; everything else is compared
    // exactly, letter case included.
    static bool matches(std::string_view glob, std::string_view name);

    // A readable name for an application's container folder, usually named in reverse
    // domain order ("com.example.Editor" gives "Editor").
    static std::string containerDisplayName(const Location &folder);

    // The smallest container that the container strategy offers: `minFraction` of the used
    // bytes, truncated, and never below 50 MiB. A fraction that is negative, not a number or
    // too large for 64 bits is clamped first.
    static std::int64_t containerThreshold(double minFraction, std::int64_t usedBytes);

    const SafetyPolicy &policy() const { return m_policy; }
    const PathContext &context() const { return m_context; }
    const ScanCapabilities &capabilities() const { return m_capabilities; }
    const std::shared_ptr<const CommandExecuting> &runner() const { return m_runner; }
    const FileManager &fileManager() const { return *m_fileManager; }
    const std::unordered_set<std::string> &claimedRoots() const { return m_claimedRoots; }

private:
    std::vector<Location> resolveAll(const std::vector<RootSpec> &roots) const;

    std::vector<Finding> directoryContents(const CleanCategory &category,
                                           const std::vector<RootSpec> &roots,
                                           CategoryResult &result, std::stop_token stop) const;
    std::vector<Finding> wholeDirectories(const CleanCategory &category,
                                          const std::vector<RootSpec> &roots,
                                          CategoryResult &result, std::stop_token stop) const;
    std::vector<Finding> fileNameMatch(const CleanCategory &category,
                                       const std::vector<RootSpec> &roots, const std::string &name,
                                       std::int64_t maxDepth, const WarningHandler &onWarning,
                                       CategoryResult &result, std::stop_token stop) const;
    std::vector<Finding> bfsSized(const CleanCategory &category, const std::vector<RootSpec> &roots,
                                  double minFraction, CategoryResult &result,
                                  std::stop_token stop) const;
    std::vector<Finding> versionedTail(const CleanCategory &category,
                                       const std::vector<RootSpec> &roots,
                                       const VersionPattern &pattern, const KeepPolicy &keep,
                                       CategoryResult &result, std::stop_token stop) const;
    void buildFolders(const CleanCategory &category, const std::set<std::string> &names,
                      std::int64_t maxDepth, CategoryResult &result, std::stop_token stop) const;
    void simulatorRuntimes(const CleanCategory &category, CategoryResult &result,
                           std::stop_token stop) const;

    // The allowed root below which `root` is walked, when it may be walked at all: the root
    // must be reachable from it without passing a link, and must not be a link itself.
    std::optional<Location> walkAnchor(const Location &root) const;
    bool reachedWithoutLink(const Location &root, const Location &anchor) const;

    struct ListedRoot
    {
        std::optional<Location> anchor;
        std::vector<DirectoryEntry> entries;
    };
    // The entries directly inside a root that passes the scan test and may be walked, with
    // the anchor to measure them below; nothing when the root is missing, refused, or cannot
    // be listed.
    std::optional<ListedRoot> listedRoot(const Location &root) const;
    // The size of a listed entry that passes the full test and is no category's root; it is
    // measured only then.
    std::optional<Footprint> unclaimedSize(const Location &entry,
                                           const std::optional<Location> &anchor,
                                           CategoryResult &result, std::stop_token stop) const;
    // FileRemover::footprint, taken from the shared walk when it measured the item; what
    // could not be read for it goes to the result's warnings.
    Footprint measure(const Location &item, const std::optional<Location> &anchor,
                      CategoryResult &result, std::stop_token stop) const;

    SafetyPolicy m_policy;
    PathContext m_context;
    ScanCapabilities m_capabilities;
    std::shared_ptr<const CommandExecuting> m_runner;
    std::shared_ptr<const FileManager> m_fileManager;
    std::unordered_set<std::string> m_claimedRoots;
    std::shared_ptr<const SharedHomeWalk> m_shared;
};

} // namespace brimvale
