/*
 * Test double for disk errors: every operation here first asks injected(), which counts the call
 * and looks up a configured failure. A code found there becomes the result at once and the inner
 * manager is not reached; without one the call goes on with its arguments unchanged. The counters
 * change inside const methods and so sit behind the lock.
 */
#include "support/FailingFileManager.h"

namespace brimvale::testing {

namespace {

// T has to be named at each call, because it cannot be deduced from an errno alone.
template<class T>
Result<T, FileError> failure(int code)
{
    return Result<T, FileError>::failure(FileError::fromErrno(code));
}

} // namespace

// Only a reference is kept, so the inner manager must outlive this wrapper.
FailingFileManager::FailingFileManager(FileManager &inner)
    : m_inner(inner)
{ }

void FailingFileManager::fail(Operation operation, int code, std::optional<Location> at)
{
    // One failure is held per operation: a second call for the same operation replaces both code
    // and path. After failing removeItem on a and then on b, a passes through again.
    m_failures.insert_or_assign(operation, Failure{code, std::move(at)});
}

int FailingFileManager::calls(Operation operation) const
{
    std::lock_guard guard(m_lock);
    // Looks up with find() so that asking about an operation never called gives 0 without adding
    // an entry.
    const auto found = m_calls.find(operation);
    return found == m_calls.end() ? 0 : found->second;
}

std::optional<int> FailingFileManager::injected(Operation operation, const Location &item) const
{
    std::lock_guard guard(m_lock);
    // Counted before any failure is looked up, so calls() includes the runs that fail and those on
    // other paths.
    ++m_calls[operation];
    const auto found = m_failures.find(operation);
    if (found == m_failures.end())
        return std::nullopt;
    if (found->second.at && found->second.at->path() != item.path())
        return std::nullopt;
    return found->second.code;
}

Result<FileAttributes, FileError>
FailingFileManager::attributes(const Location &item, const std::optional<Location> &anchor) const
{
    if (const std::optional<int> code = injected(Operation::attributes, item))
        return failure<FileAttributes>(*code);
    return m_inner.attributes(item, anchor);
}

bool FailingFileManager::isExecutableFile(const Location &item) const
{
    // A bool has no room for an error, so whatever code was set, the answer is simply false.
    if (injected(Operation::isExecutableFile, item))
        return false;
    return m_inner.isExecutableFile(item);
}

Result<std::vector<DirectoryEntry>, FileError> FailingFileManager::contentsOfDirectory(
    const Location &folder, const std::optional<Location> &anchor, std::size_t maxEntries) const
{
    if (const std::optional<int> code = injected(Operation::contentsOfDirectory, folder))
        return failure<std::vector<DirectoryEntry>>(*code);
    return m_inner.contentsOfDirectory(folder, anchor, maxEntries);
}

Result<Done, FileError> FailingFileManager::walk(const Location &root, const WalkOptions &options,
                                                 const WalkVisitor &visit,
                                                 const WalkErrorHandler &onError,
                                                 std::stop_token stop,
                                                 const std::optional<Location> &anchor) const
{
    // Compared with the root only, once, before anything is visited: on a failure neither visit
    // nor onError is called. The inner walk is not given this wrapper, so a failure set for
    // contentsOfDirectory does not reach the folders it lists.
    if (const std::optional<int> code = injected(Operation::walk, root))
        return failure<Done>(*code);
    return m_inner.walk(root, options, visit, onError, std::move(stop), anchor);
}

Result<std::string, FileError> FailingFileManager::readFile(const Location &file,
                                                            std::size_t maxBytes) const
{
    if (const std::optional<int> code = injected(Operation::readFile, file))
        return failure<std::string>(*code);
    return m_inner.readFile(file, maxBytes);
}

Result<VolumeCapacity, FileError> FailingFileManager::volumeCapacity(const Location &item) const
{
    if (const std::optional<int> code = injected(Operation::volumeCapacity, item))
        return failure<VolumeCapacity>(*code);
    return m_inner.volumeCapacity(item);
}

Result<std::optional<Location>, FileError>
FailingFileManager::trashItem(const Location &item, const std::optional<Location> &anchor)
{
    if (const std::optional<int> code = injected(Operation::trashItem, item))
        return failure<std::optional<Location>>(*code);
    // The item is really trashed first; only the reported location is dropped afterwards. An error
    // of the inner manager is returned as it is.
    Result<std::optional<Location>, FileError> trashed = m_inner.trashItem(item, anchor);
    if (trashed && m_noTrashLocation)
        return Result<std::optional<Location>, FileError>::success(std::nullopt);
    return trashed;
}

Result<Done, FileError> FailingFileManager::removeItem(const Location &item,
                                                       const std::optional<Location> &anchor)
{
    // An injected failure returns before the inner manager is asked, so the item stays in place.
    if (const std::optional<int> code = injected(Operation::removeItem, item))
        return failure<Done>(*code);
    return m_inner.removeItem(item, anchor);
}

} // namespace brimvale::testing
