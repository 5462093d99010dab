/*
 * Maps home-relative paths to folders and file URLs under a temporary home.
 */
#include "support/ui/FolderTreeFixture.h"

namespace brimvale::test {

void FolderTreeFixture::makeFolder(const QString &homeRelative) const
{
    m_home.makeFolder(homeRelative.toStdString());
}

QUrl FolderTreeFixture::url(const QString &homeRelative) const
{
    const QString home = QString::fromStdString(m_home.home());
    // Without the empty case, the home's URL would end in a slash.
    return QUrl::fromLocalFile(homeRelative.isEmpty() ? home : home + u'/' + homeRelative);
}

} // namespace brimvale::test
