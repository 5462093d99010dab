/*
 * Renders QML windows in chosen states to PNG files, and provides a wait that keeps events
 * flowing. The renderer entry point prepares the application and engine, then hands the drawing
 * callback a shooter bound to both the engine and the output folder. A shot creates its window
 * around the given model, optionally adjusts it, then captures it; the first step to fail prints
 * to stderr and ends the shot with false.
 */
#include "support/ui/StateShots.h"

#include "ui/style/Motion.h"
#include "ui/window/UiSetup.h"
#include "ui/window/WindowCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>
#include <cstdio>
#include <memory>

namespace brimvale::test {

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. Handling events between tests lets queued signals and timers of this thread run, which a
// plain sleep would block.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

StateShooter::StateShooter(QQmlEngine &engine, QString folder)
    : m_engine(engine)
    , m_folder(std::move(folder))
{ }

bool StateShooter::shoot(const QString &name, const QString &windowFile, QObject *vm,
                         const Prepare &prepare)
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/states/") + windowFile));
    // The window lives only for this call, while the model stays the caller's.
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue(vm)}}));
    // Null covers both a failed creation and a root object that is not a window.
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (window == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    if (prepare) {
        QObject *screen = window->findChild<QObject *>(QStringLiteral("screen"));
        if (screen == nullptr || !prepare(*screen, *window)) {
            std::fprintf(stderr, "could not prepare %s\n", qPrintable(name));
            return false;
        }
    }
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (!captureWindow(*window, path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool StateShooter::shoot(const QString &name, const QString &windowFile, QObject *vm,
                         const std::function<void(QObject &screen)> &change)
{
    return shoot(name, windowFile, vm, [&change](QObject &screen, QQuickWindow &) {
        change(screen);
        return true;
    });
}

int runStateRenderer(int argc, char **argv,
                     const std::function<bool(QQmlEngine &engine, StateShooter &shooter)> &draw)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT-FOLDER\n", argv[0]);
        return 2;
    }
    // The platform plugin is chosen when the application object is constructed, so this must come
    // first; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    UiSetup::configureApplication(app);
    QQmlApplicationEngine engine;
    UiSetup::configureEngine(engine);
    Motion::setEnabledFor(engine, false);
    StateShooter shooter(engine, QString::fromLocal8Bit(argv[1]));
    return draw(engine, shooter) ? 0 : 1;
}

} // namespace brimvale::test
