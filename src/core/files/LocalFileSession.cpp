#include "core/files/LocalFileSession.h"

#include "core/walk/DescriptorBudget.h"

#include <climits>
#include <fcntl.h>

namespace brimvale::platform {

namespace {

// Strictly below the anchor: what the chain opens relative to folders it keeps.
bool isBelow(const Location &item, const std::optional<Location> &anchor)
{
    return anchor && item.path() != anchor->path() && isSameOrBelow(item.path(), anchor->path());
}

// Without an anchor: what the kernel cannot resolve in one call.
bool isTooLong(const Location &item, const std::optional<Location> &anchor)
{
    return !anchor && item.path().size() >= PATH_MAX && !item.isRoot();
}

} // namespace

Result<UniqueFd, FileError>
LocalFileSession::openFolder(const Location &folder, const std::optional<Location> &anchor) const
{
    if (!isTooLong(folder, anchor) && !isBelow(folder, anchor))
        return LocalFileManager::openFolder(folder, anchor);
    const Result<OpenedParent, FileError> parent = openParent(folder, anchor);
    if (!parent)
        return Result<UniqueFd, FileError>::failure(parent.error());
    // Only below an anchor is the folder kept to the anchor's mount.
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int fd = anchor
        ? openWithin(parent.value().folder, parent.value().name, flags)
        : ::openat(parent.value().folder, parent.value().name.c_str(), flags | O_NOFOLLOW);
    if (fd < 0)
        return Result<UniqueFd, FileError>::failure(resolutionError(errno));
    return Result<UniqueFd, FileError>::success(UniqueFd(fd));
}

Result<OpenedParent, FileError>
LocalFileSession::openParent(const Location &item, const std::optional<Location> &anchor) const
{
    const bool tooLong = isTooLong(item, anchor);
    if (!tooLong && !isBelow(item, anchor))
        return LocalFileManager::openParent(item, anchor);
    const auto open = [&] {
        return tooLong ? m_resolved.open(parentPath(item.path()), Location())
                       : m_chain.open(parentPath(item.path()), *anchor);
    };
    // Short of descriptors, tried again once some are free, as the file manager does.
    const Result<int, FileError> parent = DescriptorBudget::retryingResult(open);
    if (!parent)
        return Result<OpenedParent, FileError>::failure(parent.error());
    return Result<OpenedParent, FileError>::success(
        OpenedParent{parent.value(), UniqueFd(), item.lastPathComponent()});
}

void LocalFileSession::forget(const Location &item) const
{
    m_chain.forget(item);
    m_resolved.forget(item);
}

} // namespace brimvale::platform
