#pragma once

#include "core/platform/FileManager.h"

namespace brimvale {

// The file manager of the running system: POSIX calls relative to open folder descriptors,
// lstat semantics throughout, allocated sizes from st_blocks, our own freedesktop trash.
// Holds no state, so one instance may serve any number of threads.
class LocalFileManager final : public FileManager
{
public:
    Location homeDirectory() const override;
    std::optional<Location> trashDirectory() const override;

    Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const override;
    bool isExecutableFile(const Location &item) const override;

    Result<std::vector<DirectoryEntry>, FileError> contentsOfDirectory(
        const Location &folder, const std::optional<Location> &anchor = std::nullopt,
        std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const override;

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
};

} // namespace brimvale
