#include "ui/style/Typography.h"

#include <QGuiApplication>
#include <QScreen>

namespace brimvale {

qreal Typography::pointsForPixels(qreal pixels)
{
    // Fonts turn points into pixels with the primary screen's logical resolution.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

} // namespace brimvale
