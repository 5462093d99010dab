#pragma once

#include "core/platform/ForwardingFileManager.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace brimvale::test {

// A real file manager with a few scripted twists for the interface's tests: walks can be
// held until released (or stopped), a folder of a given name reports itself unreadable,
// and regular files can be made to look larger than they are.
class ScriptedFileManager final : public ForwardingFileManager
{
public:
    using ForwardingFileManager::ForwardingFileManager;

    // Walks from now on (of `root` only, when given) wait at their start until release() or
    // a stop request.
    void hold(std::optional<std::string> root = std::nullopt);
    void release();
    // Walks run to their end whatever stop is requested, as a walk that does not look.
    void ignoreStops() { m_ignoreStops = true; }
    // Walks report folders with this name as unreadable and do not enter them.
    void failFoldersNamed(std::string name) { m_unreadableName = std::move(name); }
    // Allocated sizes of regular files are multiplied by `factor`.
    void scaleSizes(std::int64_t factor) { m_scale = factor; }
    // Walks that have returned.
    int finishedWalks() const { return m_finishedWalks.load(); }

    Result<FileAttributes, FileError>
    attributes(const Location &item,
               const std::optional<Location> &anchor = std::nullopt) const override;
    Result<Done, FileError>
    walk(const Location &root, const WalkOptions &options, const WalkVisitor &visit,
         const WalkErrorHandler &onError, std::stop_token stop = {},
         const std::optional<Location> &anchor = std::nullopt) const override;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_released;
    bool m_held = false;
    std::optional<std::string> m_heldRoot;
    bool m_ignoreStops = false;
    std::string m_unreadableName;
    std::int64_t m_scale = 1;
    mutable std::atomic<int> m_finishedWalks = 0;
};

} // namespace brimvale::test
