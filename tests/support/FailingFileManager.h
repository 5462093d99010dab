#pragma once

#include "core/platform/FileManager.h"

#include <map>
#include <mutex>
#include <optional>

namespace brimvale::testing {

// Wraps a file manager and makes chosen operations fail with a given errno, for every
// location or for one path only; everything else is passed through. Permission failures
// cannot be provoked with chmod when the tests run as root. Safe to share between threads
// once its failures are set.
class FailingFileManager final : public FileManager
{
public:
    enum class Operation {
        attributes,
        isExecutableFile,
        contentsOfDirectory,
        walk,
        readFile,
        volumeCapacity,
        trashItem,
        removeItem
    };

    explicit FailingFileManager(FileManager &inner);

    // From now on `operation` fails with `code`, on `at` only when given (compared by path,
    // the folder mark ignored).
    void fail(Operation operation, int code, std::optional<Location> at = std::nullopt);
    // Trashing succeeds but reports no new location, as some platforms do.
    void reportNoTrashLocation() { m_noTrashLocation = true; }
    // How often `operation` was called.
    int calls(Operation operation) const;

    Location homeDirectory() const override { return m_inner.homeDirectory(); }
    std::optional<Location> trashDirectory() const override { return m_inner.trashDirectory(); }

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

private:
    struct Failure
    {
        int code;
        std::optional<Location> at;
    };

    // The errno to fail with, counting the call.
    std::optional<int> injected(Operation operation, const Location &item) const;

    FileManager &m_inner;
    std::map<Operation, Failure> m_failures;
    mutable std::mutex m_lock;
    mutable std::map<Operation, int> m_calls;
    bool m_noTrashLocation = false;
};

} // namespace brimvale::testing
