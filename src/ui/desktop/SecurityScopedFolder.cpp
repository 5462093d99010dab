/*
 * Remembers a folder together with the outcome of starting access, so that release() stops only an
 * access that was granted.
 */
#include "ui/desktop/SecurityScopedFolder.h"

#include "ui/desktop/FolderAccess.h"

namespace brimvale {

SecurityScopedFolder::SecurityScopedFolder()
    : SecurityScopedFolder(FolderAccess::platform())
{ }

SecurityScopedFolder::SecurityScopedFolder(FolderAccess &access)
    : m_access(access)
{ }

void SecurityScopedFolder::acquire(const QUrl &folder)
{
    if (m_url)
        release();
    // Kept even when access is refused, so a set url() does not prove a grant.
    m_url = folder;
    m_isAccessing = m_access.startAccessing(folder);
}

void SecurityScopedFolder::release()
{
    if (m_isAccessing && m_url)
        m_access.stopAccessing(*m_url);
    m_url.reset();
    m_isAccessing = false;
}

} // namespace brimvale
