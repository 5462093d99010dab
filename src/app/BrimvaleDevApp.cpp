#include "app/BrimvaleDevApp.h"

#include "core/process/ProcessCapability.h"
#include "ui/desktop/AppCapabilities.h"
#include "ui/desktop/DesktopUrlOpener.h"
#include "ui/desktop/EndProcess.h"
#include "ui/style/Motion.h"
#include "ui/window/HelpCommands.h"
#include "ui/window/RootController.h"
#include "ui/window/UiSetup.h"
#include "ui/window/WindowCapture.h"
#include "ui/window/WindowTitle.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstring>

// Refers to the statically linked QML plugin by name, so that the linker keeps it and its
// registration runs; without this the engine could not resolve the module's types.
Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

namespace brimvale {

namespace {

// Searches the raw arguments, because the answer is needed before QGuiApplication exists and the
// real parser runs only after it.
bool asksForScreenshot(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0)
            return true;
    }
    return false;
}

} // namespace

BrimvaleDevApp::BrimvaleDevApp()
{
    // Before any window or model exists, so every later reader sees the declared value.
    ProcessCapability::configure(true);
}

int BrimvaleDevApp::run(int argc, char **argv)
{
    const bool screenshot = asksForScreenshot(argc, argv);
    if (screenshot) {
        // Drawn without a display or a GPU, the same on every machine.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // Nothing is kept between runs, also not the compiled shaders Qt would otherwise cache
    // in the home folder.
    qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brimvale"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brimvale"));
    UiSetup::configureApplication(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Draw the window offscreen into the PNG file <path> and quit."),
        QStringLiteral("path"));
    const QCommandLineOption sectionOption(
        QStringLiteral("section"),
        QStringLiteral("Show the section <name> first (clean, largeFiles, developer, admin)."),
        QStringLiteral("name"));
    const QCommandLineOption popoverOption(
        QStringLiteral("popover"), QStringLiteral("Open the safety popover before drawing."));
    parser.addOptions({screenshotOption, sectionOption, popoverOption});
    parser.process(app);

    const AppCapabilities capabilities = AppCapabilities::detected();
    RootController controller(capabilities);
    DesktopUrlOpener opener;
    HelpCommands helpCommands(opener);
    if (parser.isSet(sectionOption))
        controller.select(parser.value(sectionOption));

    QQmlApplicationEngine engine;
    UiSetup::configureEngine(engine);
    if (screenshot)
        Motion::setEnabledFor(engine, false);
    engine.setInitialProperties({
        {QStringLiteral("controller"), QVariant::fromValue(&controller)},
        {QStringLiteral("helpCommands"), QVariant::fromValue(&helpCommands)},
        {QStringLiteral("title"), windowTitle(nullptr)},
    });
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Brimvale/UI/window/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr)
        return 1;

    if (!screenshot) {
        // Main.qml raises and activates it once it is shown.
        window->show();
        // Quitting ends the process at once, also while a tool or an administrator command
        // still runs on the application's pool: nothing is saved, nothing is waited for.
        endProcess(QGuiApplication::exec());
    }

    if (parser.isSet(popoverOption)) {
        if (QObject *root = window->findChild<QObject *>(QStringLiteral("rootView")))
            root->setProperty("showSafetyInfo", true);
    }
    const QString path = parser.value(screenshotOption);
    if (!captureWindow(*window, path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace brimvale
