#include "core/removal/FindingExpander.h"

#include "core/removal/FileRemover.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace brimvale::FindingExpander {

std::optional<std::vector<ExpandedChild>> children(const Finding &of,
                                                   const RemovalStrategy &removal,
                                                   const SafetyPolicy &policy,
                                                   const FileManager &fileManager)
{
    if (removal.requiresProcess())
        return std::nullopt;
    // A link to a folder is no folder: its target is not ours to list.
    if (!fileManager.isDirectory(of.url))
        return std::nullopt;
    if (!policy.canScan(of.url))
        return std::nullopt;
    const std::optional<Location> anchor = policy.anchor(of.url);
    if (!anchor)
        return std::nullopt;

    // The children are measured relative to the folder opened for the one before.
    const std::unique_ptr<FileManager> session = fileManager.session();
    const FileManager &files = session ? *session : fileManager;
    const Result<std::vector<DirectoryEntry>, FileError> listing =
        files.contentsOfDirectory(of.url, anchor);
    if (!listing) {
        // Reached through a link below its root: as if the policy refused it.
        if (listing.error().code == ELOOP)
            return std::nullopt;
        return std::vector<ExpandedChild>{};
    }

    std::vector<ExpandedChild> out;
    for (const DirectoryEntry &entry : listing.value()) {
        if (!policy.canDelete(entry.url, false))
            continue;
        Footprint bytes = FileRemover::footprint(entry.url, files, anchor);
        // A child that frees space only with the items holding its files' other links is
        // listed too.
        if (bytes.atMost() < 1)
            continue;
        out.push_back(ExpandedChild{entry.url, entry.url.lastPathComponent(), bytes.bytes,
                                    entry.type == FileType::directory,
                                    std::move(bytes.linkedFiles)});
    }
    std::stable_sort(out.begin(), out.end(), [](const ExpandedChild &a, const ExpandedChild &b) {
        return a.bytes > b.bytes;
    });
    return out;
}

} // namespace brimvale::FindingExpander
