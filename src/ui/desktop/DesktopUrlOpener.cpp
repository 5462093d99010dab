/*
 * Hands the URL to QDesktopServices and returns its verdict unchanged.
 */
#include "ui/desktop/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace brimvale {

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace brimvale
