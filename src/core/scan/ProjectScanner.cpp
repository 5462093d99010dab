#include "core/scan/ProjectScanner.h"

#include "core/files/LocalFileManager.h"
#include "core/removal/FileRemover.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace brimvale::ProjectScanner {

namespace {

struct Pending
{
    Location folder;
    std::int64_t depth = 0;
    // The folder below which nothing is reached through a link.
    const Location *anchor = nullptr;
};

// The anchor a root's walk keeps to, or nothing when the root must not be walked.
std::optional<Location> anchorFor(const Location &root, const std::optional<SafetyPolicy> &policy,
                                  const FileManager &fileManager)
{
    if (policy)
        return policy->anchor(root);
    // Without allowed roots the root is its own anchor, which must not be a link itself.
    if (!fileManager.isDirectory(root))
        return std::nullopt;
    return root;
}

} // namespace

std::vector<BuildArtifact>
findBuildFolders(const std::vector<Location> &roots, const std::set<std::string> &names,
                 std::int64_t maxDepth, const std::optional<SafetyPolicy> &policy,
                 const FileManager &fileManager, std::stop_token stop, const FolderMeasure &measure,
                 const WalkErrorHandler &onError)
{
    // Folders are listed relative to those listed before, not from their root's anchor.
    const std::unique_ptr<FileManager> session = fileManager.session();
    const FileManager &files = session ? *session : fileManager;
    std::vector<BuildArtifact> found;
    // Stable addresses: the pending entries point at their root's anchor.
    std::deque<std::optional<Location>> anchors;
    std::deque<Pending> queue;
    for (const Location &root : roots) {
        anchors.push_back(anchorFor(root, policy, fileManager));
        if (anchors.back())
            queue.push_back(Pending{root, 0, &*anchors.back()});
    }

    while (!queue.empty()) {
        if (stop.stop_requested())
            break;
        const Pending pending = std::move(queue.front());
        queue.pop_front();
        if (pending.depth > maxDepth)
            continue;
        // Below a root, a folder was queued by one that passed: its last name decides.
        if (policy
            && !(pending.depth == 0 ? policy->canScan(pending.folder)
                                    : policy->canScanBelow(pending.folder)))
            continue;

        const Result<std::vector<DirectoryEntry>, FileError> listed =
            files.contentsOfDirectory(pending.folder, *pending.anchor);
        if (!listed) {
            if (onError)
                onError(pending.folder, listed.error());
            continue;
        }
        for (const DirectoryEntry &child : listed.value()) {
            if (child.type != FileType::directory)
                continue;
            const std::string name = child.url.lastPathComponent();
            if (names.count(name) != 0) {
                if (policy && !policy->canDelete(child.url, false))
                    continue;
                Footprint bytes = measure
                    ? measure(child.url, *pending.anchor)
                    : FileRemover::footprint(child.url, files, *pending.anchor);
                if (bytes.atMost() < 1)
                    continue;
                Location project = projectDirectory(child.url, roots);
                const ProjectKind kind = detectKind(project, files);
                found.emplace_back(child.url, std::move(project), kind, bytes.bytes);
                found.back().linkedFiles = std::move(bytes.linkedFiles);
                continue;
            }
            if (name.front() == '.')
                continue;
            queue.push_back(Pending{child.url, pending.depth + 1, pending.anchor});
        }
    }

    std::stable_sort(
        found.begin(), found.end(),
        [](const BuildArtifact &a, const BuildArtifact &b) { return a.bytes > b.bytes; });
    return found;
}

Location projectDirectory(const Location &buildFolder, const std::vector<Location> &roots)
{
    static const LocalFileManager local{};
    const Location parent = buildFolder.deletingLastPathComponent();
    Location candidate = parent;
    for (;;) {
        if (candidate.isRoot())
            return parent;
        if (detectKind(candidate, local) != ProjectKind::unknown)
            return candidate;
        // The same folder, whether or not the root carries the folder mark.
        const bool isRoot =
            std::any_of(roots.begin(), roots.end(), [&candidate](const Location &root) {
                return root.path() == candidate.path();
            });
        if (isRoot)
            return parent;
        candidate = candidate.deletingLastPathComponent();
    }
}

ProjectKind detectKind(const Location &of, const FileManager &fileManager)
{
    for (const auto &[marker, kind] : projectKindMarkers()) {
        if (fileManager.exists(of.appending(marker, false)))
            return kind;
    }
    return ProjectKind::unknown;
}

} // namespace brimvale::ProjectScanner
