#include "ui/window/WindowCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

namespace brimvale {

bool captureWindow(QQuickWindow &window, const QString &path, int timeoutMs)
{
    if (!window.isVisible())
        window.show();
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    window.requestUpdate();
    loop.exec();
    // Let bindings that depend on the first layout settle, then draw once more.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = window.grabWindow();
    return !image.isNull() && image.save(path, "PNG");
}

} // namespace brimvale
