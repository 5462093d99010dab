#pragma once

#include <QUrl>
#include <optional>

namespace brimvale {

class FolderAccess;

// Holds one picked folder and whether access to it was granted, so that the access can
// be given up again. Used by its owner on the main thread only.
class SecurityScopedFolder
{
public:
    SecurityScopedFolder();
    explicit SecurityScopedFolder(FolderAccess &access);
    SecurityScopedFolder(const SecurityScopedFolder &) = delete;
    SecurityScopedFolder &operator=(const SecurityScopedFolder &) = delete;

    const std::optional<QUrl> &url() const { return m_url; }

    // Takes the folder and starts access to it. A folder held before is released first,
    // so no access is ever left running unseen.
    void acquire(const QUrl &folder);
    // Stops a granted access and forgets the folder; on an empty holder it does nothing.
    void release();

private:
    FolderAccess &m_access;
    std::optional<QUrl> m_url;
    bool m_isAccessing = false;
};

} // namespace brimvale
