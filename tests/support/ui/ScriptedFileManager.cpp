/*
 * Wraps another file manager and alters what its callers see. A walk first passes the hold gate,
 * then runs in the inner manager with a visitor that hides one folder name and scales file sizes.
 */
#include "support/ui/ScriptedFileManager.h"

#include <cerrno>

namespace brimvale::test {

void ScriptedFileManager::hold(std::optional<std::string> root)
{
    const std::lock_guard lock(m_mutex);
    m_held = true;
    m_heldRoot = std::move(root);
}

void ScriptedFileManager::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

Result<FileAttributes, FileError>
ScriptedFileManager::attributes(const Location &item, const std::optional<Location> &anchor) const
{
    auto result = inner().attributes(item, anchor);
    // Scaled just as in walk(), so both report the same size for a file; directories and other
    // types keep theirs.
    if (result && result.value().type == FileType::regular)
        result.value().allocatedSize *= m_scale;
    return result;
}

Result<Done, FileError> ScriptedFileManager::walk(const Location &root, const WalkOptions &options,
                                                  const WalkVisitor &visit,
                                                  const WalkErrorHandler &onError,
                                                  std::stop_token stop,
                                                  const std::optional<Location> &anchor) const
{
    // A default token can never be stopped, so neither the wait below nor the inner walk notices a
    // request; a held walk then ends only through release().
    if (m_ignoreStops)
        stop = {};
    {
        std::unique_lock lock(m_mutex);
        // With "/a" held, a walk of "/b" passes at once. A stop request also ends the wait, and
        // the inner walk then receives the stopped token.
        m_released.wait(lock, stop,
                        [&] { return !m_held || (m_heldRoot && *m_heldRoot != root.path()); });
    }
    const auto scripted = [&](const WalkEntry &entry) {
        if (entry.type == FileType::directory && !m_unreadableName.empty()
            && entry.name() == m_unreadableName) {
            if (onError)
                onError(entry.location(), FileError::fromErrno(EACCES));
            return WalkAction::skipDescendants;
        }
        if (entry.type != FileType::regular || m_scale == 1)
            return visit(entry);
        WalkEntry scaled{entry.path, entry.level, entry.type, entry.allocatedSize * m_scale,
                         entry.isPackage};
        return visit(scaled);
    };
    auto result = inner().walk(root, options, scripted, onError, stop, anchor);
    // Counted whether the inner walk succeeded or failed.
    ++m_finishedWalks;
    return result;
}

} // namespace brimvale::test
