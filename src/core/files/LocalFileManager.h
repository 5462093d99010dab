#pragma once

#include "core/platform/FileManager.h"
#include "core/platform/PathResolver.h"
#include "core/platform/UniqueFd.h"
#include "core/walk/WalkPool.h"

#include <memory>

namespace brimvale {

// The file manager of the running system: POSIX calls relative to open folder descriptors,
// lstat semantics throughout, allocated sizes from st_blocks, our own freedesktop trash.
// Holds no state but the helpers of its walks, so one instance may serve any number of
// threads; its sessions (LocalFileSession) keep open folders for one thread's run and share
// its helpers.
class LocalFileManager : public FileManager
{
public:
    // `walkWorkers` threads list the folders of each walk, the walking thread included; the
    // helpers are shared by all walks of this file manager and started on its first large
    // walk.
    explicit LocalFileManager(std::size_t walkWorkers = platform::defaultWalkWorkers());

    Location homeDirectory() const override;
    std::optional<Location> trashDirectory() const override;

    Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const override;
    bool isExecutableFile(const Location &item) const override;

    Result<std::vector<DirectoryEntry>, FileError> contentsOfDirectory(
        const Location &folder, const std::optional<Location> &anchor = std::nullopt,
        std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const override;

    std::size_t walkWorkers() const override;
    Result<Done, FileError>
    walk(const Location &root, const WalkOptions &options, const WalkVisitor &visit,
         const WalkErrorHandler &onError, std::stop_token stop = {},
         const std::optional<Location> &anchor = std::nullopt) const override;

    Result<std::string, FileError> readFile(const Location &file,
                                            std::size_t maxBytes) const override;

    Result<VolumeCapacity, FileError> volumeCapacity(const Location &item) const override;

    Result<std::optional<Location>, FileError>
    trashItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override;

    Result<Done, FileError>
    removeItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override;

    Result<Done, FileError>
    removeEmptyFolder(const Location &item,
                      const std::optional<Location> &anchor = std::nullopt) override;

    std::unique_ptr<FileManager> session() const override;

protected:
    // A file manager whose walks share the helpers of another's.
    explicit LocalFileManager(std::shared_ptr<platform::WalkPool> walkPool);

    // How a folder is opened for reading its entries, and the folder that holds an item for
    // acting on it (see PathResolver); a session opens them relative to folders it keeps.
    virtual Result<platform::UniqueFd, FileError>
    openFolder(const Location &folder, const std::optional<Location> &anchor) const;
    virtual Result<platform::OpenedParent, FileError>
    openParent(const Location &item, const std::optional<Location> &anchor) const;
    // Called once an item is removed or moved away.
    virtual void forget(const Location &item) const;

private:
    // Removes the trash information of an item removed from directly inside the Trash folder
    // (`folder` held it as `name`).
    void forgetTrashInformation(const Location &item, int folder, const std::string &name) const;
    std::shared_ptr<platform::WalkPool> m_walkPool;
};

} // namespace brimvale
