/*
 * Renders one Qt Quick scene, loaded from the program's resources, and saves its window as an
 * image. The exit code is 2 for a wrong argument count, 1 when loading or capturing fails, and 0
 * otherwise.
 */
#include "ui/style/Motion.h"
#include "ui/window/UiSetup.h"
#include "ui/window/WindowCapture.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

// Draws the component gallery offscreen into the PNG file given as the only argument.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    // A platform the caller has set wins. QGuiApplication reads this variable as it is
    // constructed, so it has to be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    brimvale::UiSetup::configureApplication(app);

    QQmlApplicationEngine engine;
    brimvale::UiSetup::configureEngine(engine);
    brimvale::Motion::setEnabledFor(engine, false);
    engine.load(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    // A QML error leaves no root object instead of throwing.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr || !brimvale::captureWindow(*window, QString::fromLocal8Bit(argv[1])))
        return 1;
    return 0;
}
