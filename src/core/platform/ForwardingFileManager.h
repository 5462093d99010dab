#pragma once

#include "core/platform/FileManager.h"

namespace brimvale {

// Hands every call to another file manager, so that a decorator overrides only what it
// changes. The inner file manager must outlive it. Sessions and removeEmptyFolder are not
// handed on: a decorator serves runs itself and sees every removal through removeItem,
// unless it forwards them on purpose.
class ForwardingFileManager : public FileManager
{
public:
    explicit ForwardingFileManager(FileManager &inner)
        : m_inner(inner)
    { }

    Location homeDirectory() const override { return m_inner.homeDirectory(); }
    std::optional<Location> trashDirectory() const override { return m_inner.trashDirectory(); }
    Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const override
    {
        return m_inner.attributes(item, anchor);
    }
    bool isExecutableFile(const Location &item) const override
    {
        return m_inner.isExecutableFile(item);
    }
    Result<std::vector<DirectoryEntry>, FileError> contentsOfDirectory(
        const Location &folder, const std::optional<Location> &anchor = std::nullopt,
        std::size_t maxEntries = std::numeric_limits<std::size_t>::max()) const override
    {
        return m_inner.contentsOfDirectory(folder, anchor, maxEntries);
    }
    std::size_t walkWorkers() const override { return m_inner.walkWorkers(); }
    Result<Done, FileError>
    walk(const Location &root, const WalkOptions &options, const WalkVisitor &visit,
         const WalkErrorHandler &onError, std::stop_token stop = {},
         const std::optional<Location> &anchor = std::nullopt) const override
    {
        return m_inner.walk(root, options, visit, onError, std::move(stop), anchor);
    }
    Result<std::string, FileError> readFile(const Location &file,
                                            std::size_t maxBytes) const override
    {
        return m_inner.readFile(file, maxBytes);
    }
    Result<VolumeCapacity, FileError> volumeCapacity(const Location &item) const override
    {
        return m_inner.volumeCapacity(item);
    }
    Result<std::optional<Location>, FileError>
    trashItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override
    {
        return m_inner.trashItem(item, anchor);
    }
    Result<Done, FileError>
    removeItem(const Location &item, const std::optional<Location> &anchor = std::nullopt) override
    {
        return m_inner.removeItem(item, anchor);
    }

protected:
    FileManager &inner() const { return m_inner; }

private:
    FileManager &m_inner;
};

} // namespace brimvale
