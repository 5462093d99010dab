/*
 * Turns an item's path into a file URL of its parent folder and passes that to the URL opener.
 */
#include "ui/shell/DesktopFileRevealer.h"

#include "core/text/Location.h"
#include "ui/shell/DesktopUrlOpener.h"

#include <QUrl>

namespace brimvale {

DesktopFileRevealer::DesktopFileRevealer(UrlOpener &opener)
    : m_opener(opener)
{ }

void DesktopFileRevealer::reveal(const QString &path)
{
    // A relative or empty path is dropped silently; "/a/b.txt" goes on and opens "/a".
    if (!path.startsWith(QLatin1Char('/')))
        return;
    const Location item = Location::fromPath(path.toStdString());
    const Location folder = item.deletingLastPathComponent();
    m_opener.open(QUrl::fromLocalFile(QString::fromStdString(folder.path())));
}

DesktopFileRevealer &DesktopFileRevealer::platform()
{
    static DesktopUrlOpener opener;
    static DesktopFileRevealer instance(opener);
    return instance;
}

} // namespace brimvale
