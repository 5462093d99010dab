#pragma once

#include "core/files/FolderChain.h"
#include "core/files/LocalFileManager.h"

namespace brimvale::platform {

// The local file manager for one run of calls from one thread (FileManager::session): a path
// below an anchor, or one too long for the kernel to resolve in one call, is opened relative
// to the chain of folders opened for the call before, so that the removal of a long list of
// nearby items, or a breadth-first search, does not resolve every path from its anchor (or
// from "/") again.
class LocalFileSession final : public LocalFileManager
{
public:
    explicit LocalFileSession(std::shared_ptr<WalkPool> walkPool)
        : LocalFileManager(std::move(walkPool))
    { }

protected:
    Result<UniqueFd, FileError> openFolder(const Location &folder,
                                           const std::optional<Location> &anchor) const override;
    Result<OpenedParent, FileError>
    openParent(const Location &item, const std::optional<Location> &anchor) const override;
    void forget(const Location &item) const override;

private:
    mutable FolderChain m_chain;
    // For paths without an anchor: links followed on the way, as the kernel would.
    mutable FolderChain m_resolved{true};
};

} // namespace brimvale::platform
