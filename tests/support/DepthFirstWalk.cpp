/*
 * Walks a folder tree on the calling thread with an explicit stack of open folders in place of
 * recursion. Each pass of the loop takes one entry from the top folder, works out its type, offers
 * it to the visitor and, if it may be entered, pushes it, so its contents come before its next
 * sibling. One path string serves all levels. Failures at the root are returned, while failures
 * further down go to the error handler, if there is one, and leave the result a success.
 */
#include "support/DepthFirstWalk.h"

#include "core/walk/DirectoryStack.h"
#include "core/platform/EntryStatus.h"
#include "core/platform/FileTypes.h"
#include "core/walk/MountBoundary.h"
#include "core/platform/Package.h"
#include "core/platform/PathResolver.h"

#include <cerrno>
#include <dirent.h>
#include <vector>

namespace brimvale::testing {

using namespace brimvale::platform;

Result<Done, FileError> depthFirstWalk(const Location &root, const WalkOptions &options,
                                       const WalkVisitor &visit, const WalkErrorHandler &onError,
                                       std::stop_token stop, const std::optional<Location> &anchor)
{
    Result<UniqueFd, FileError> opened = platform::openFolder(root, anchor);
    if (!opened)
        return Result<Done, FileError>::failure(opened.error());
    UniqueFd rootFd = std::move(opened).value();
    EntryStatus rootStatus;
    if (const int error = EntryStatus::read(rootFd.get(), "", rootStatus))
        return Result<Done, FileError>::failure(FileError::fromErrno(error));
    const MountBoundary boundary(rootStatus);

    // Holds the path of the entry at hand, and each frame remembers how long its folder's path is.
    // With a root "/a" that length is 2: entry "b" makes "/a/b", and cutting back to 2 before "c"
    // makes "/a/c".
    std::string path = root.path();
    DirectoryStack stack;
    if (const int error =
            stack.push(std::move(rootFd), rootStatus.device, rootStatus.inode, path.size()))
        return Result<Done, FileError>::failure(FileError::fromErrno(error));

    const auto report = [&](bool isFolder, int error) {
        if (onError)
            onError(Location::fromStandardized(path, isFolder), FileError::fromErrno(error));
    };
    // A mount point is never visited; its answer may stop the walk.
    const auto mountPointMet = [&](FileType type) {
        return options.onMountPoint
            && options.onMountPoint(
                   WalkEntry{path, static_cast<int>(stack.depth()), type, 0, false, false})
            == WalkAction::stop;
    };
    // By depth: every entry of the folder is looked at.
    std::vector<bool> lookAtAll{false};

    while (!stack.empty() && !stop.stop_requested()) {
        DirectoryStack::Frame &frame = stack.top();
        if (frame.next == frame.entries.size()) {
            // Worked out before the pop changes the stack; the root has no folder above it, hence
            // 0.
            const std::size_t aboveLength =
                stack.depth() >= 2 ? stack.at(stack.depth() - 2).pathLength : 0;
            if (const int error = stack.pop()) {
                // The folder above changed while we were below it; nothing more can be
                // trusted on the way up.
                path.resize(aboveLength);
                report(true, error);
                break;
            }
            continue;
        }
        // Advanced before anything can skip the entry, so that no continue below meets it again.
        const std::size_t index = frame.next++;
        const char *name = frame.entries.name(index);
        if (options.skipHidden && name[0] == '.')
            continue;

        path.resize(frame.pathLength);
        // A path of length 1 is "/" itself, which already ends in the slash: "/" and "etc" give
        // "/etc".
        if (frame.pathLength != 1)
            path += '/';
        path += name;

        const unsigned char listedType = frame.entries.type(index);
        std::optional<FileType> type;
        // Drops the flags of folders already left, so that back() is the current folder's.
        lookAtAll.resize(stack.depth());
        // The listed type is used only when lookAt declines the name; if no type comes of it, the
        // entry is looked at after all.
        if (!lookAtAll.back() && options.lookAt && !options.lookAt(std::string_view(name)))
            type = fileTypeOfDirent(listedType);
        const bool lookedAt = !type.has_value();
        EntryStatus status;
        if (lookedAt) {
            if (const int error = EntryStatus::read(frame.fd.get(), name, status)) {
                // No status was read, so the listed type decides whether the location is marked as
                // a folder.
                report(listedType == DT_DIR, error);
                continue;
            }
            type = fileTypeOfMode(status.mode);
            if (!boundary.holds(status)) {
                if (mountPointMet(*type))
                    break;
                continue;
            }
        }

        const bool isFolder = *type == FileType::directory;
        UniqueFd child;
        int openError = 0;
        if (isFolder && !lookedAt) {
            // Opened before it is visited, so that a mount point is never visited.
            child.reset(boundary.openFolder(frame.fd.get(), name));
            if (!child && errno == EXDEV) {
                if (mountPointMet(*type))
                    break;
                continue;
            }
            // The error is kept for later: the folder is still visited, and the failure is
            // reported only if the folder would be entered.
            if (!child)
                openError = errno;
            else if (const int error = EntryStatus::read(child.get(), "", status))
                openError = error;
        }

        const bool isPackage = isFolder && isPackageName(name);
        WalkEntry entry{path,      static_cast<int>(stack.depth()),
                        *type,     lookedAt ? status.allocatedSize : 0,
                        isPackage, lookedAt};
        if (lookedAt) {
            entry.linkCount = status.linkCount;
            entry.identity = FileIdentity{status.device, status.inode};
        }
        const bool enterable = isFolder && !(isPackage && options.skipPackageDescendants);
        // Asked before the visit, so that the visitor sees the admission. An admission of 0 keeps
        // the walk out of the folder, but the visit still takes place.
        if (enterable && options.enter)
            entry.admission = options.enter(entry);
        const WalkAction action = visit(entry);
        if (action == WalkAction::stop)
            break;
        if (!enterable || action == WalkAction::skipDescendants
            || (options.enter && entry.admission == 0))
            continue;

        if (lookedAt) {
            // Opened only now, so a looked-at folder that the visitor skips costs no open.
            child.reset(boundary.openFolder(frame.fd.get(), name));
            if (!child) {
                // Mounted on since it was looked at.
                if (errno == EXDEV) {
                    if (mountPointMet(*type))
                        break;
                    continue;
                }
                openError = errno;
            }
        }
        if (openError != 0) {
            report(true, openError);
            continue;
        }
        // The identity the climb back checks, from the folder looked at or actually opened.
        if (const int error =
                stack.push(std::move(child), status.device, status.inode, path.size())) {
            report(true, error);
            continue;
        }
        // Adds a flag for the folder just pushed, taken from its own admission and not from the
        // folder above.
        lookAtAll.resize(stack.depth());
        lookAtAll.back() = (entry.admission & WalkOptions::lookAtEverything) != 0;
    }
    return Result<Done, FileError>::success(Done{});
}

} // namespace brimvale::testing
