#include "support/ui/AdminFixture.h"
#include "support/ui/LargeFilesFixture.h"
#include "ui/shell/Motion.h"
#include "ui/shell/UiSetup.h"
#include "ui/shell/WindowCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

using namespace brimvale;

namespace {

bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000)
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

class Shooter
{
public:
    Shooter(QQmlEngine &engine, QString folder)
        : m_engine(engine)
        , m_folder(std::move(folder))
    { }

    // Shows the model in its screen, lets `prepare` change the view, and saves the window.
    bool shoot(const QString &name, const QString &windowFile, QObject *vm,
               const std::function<void(QObject &screen)> &prepare = {})
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/states/") + windowFile));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("vm"), QVariant::fromValue(vm)}}));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        if (window == nullptr) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        if (prepare) {
            if (QObject *screen = window->findChild<QObject *>(QStringLiteral("screen")))
                prepare(*screen);
        }
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        if (!captureWindow(*window, path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return false;
        }
        return true;
    }

private:
    QQmlEngine &m_engine;
    QString m_folder;
};

QString idOf(const LargeFilesViewModel &vm, std::size_t index)
{
    return QString::fromStdString(vm.items().at(index).id.toString());
}

bool largeFileStates(Shooter &shooter)
{
    bool ok = true;
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        LargeFilesViewModel &vm = *fixture.vm();
        vm.scan();
        ok = waitFor([&] { return !vm.isScanning(); }) && ok;
        vm.setSelected(idOf(vm, 0), true);
        vm.setSelected(idOf(vm, 2), true);
        ok = shooter.shoot(QStringLiteral("largefiles-listed"),
                           QStringLiteral("LargeFilesWindow.qml"), &vm)
            && ok;
        ok = shooter.shoot(QStringLiteral("largefiles-confirm"),
                           QStringLiteral("LargeFilesWindow.qml"), &vm,
                           [](QObject &screen) { screen.setProperty("showDeleteAlert", true); })
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        LargeFilesViewModel &vm = *fixture.vm();
        fixture.failFoldersNamed(QStringLiteral("models"));
        vm.setMinSizeMB(1000);
        vm.scan();
        ok = waitFor([&] { return !vm.isScanning(); }) && ok;
        fixture.failToTrash(QStringLiteral("VirtualMachines/build-server/disk0.qcow2"));
        vm.setSelected(idOf(vm, 0), true);
        vm.setSelected(idOf(vm, 2), true);
        vm.deleteSelected();
        ok = shooter.shoot(
                 QStringLiteral("largefiles-cards"), QStringLiteral("LargeFilesWindow.qml"), &vm,
                 [](QObject &screen) {
                     if (QObject *header =
                             screen.findChild<QObject *>(QStringLiteral("warningsHeader")))
                         QMetaObject::invokeMethod(header, "clicked");
                 })
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        fixture.holdWalks();
        fixture.vm()->scan();
        ok = shooter.shoot(QStringLiteral("largefiles-scanning"),
                           QStringLiteral("LargeFilesWindow.qml"), fixture.vm())
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        fixture.setProperty("realPanel", true);
        fixture.build();
        ok = shooter.shoot(QStringLiteral("largefiles-folder-panel"),
                           QStringLiteral("LargeFilesWindow.qml"), fixture.vm(),
                           [&fixture](QObject &) { fixture.vm()->chooseFolderAndScan(); })
            && ok;
    }
    return ok;
}

bool adminStates(Shooter &shooter)
{
    bool ok = true;
    {
        test::AdminFixture fixture;
        AdminViewModel &vm = *fixture.vm();
        fixture.queueSampleListing();
        vm.scan();
        ok = waitFor([&] { return !vm.isRunning(); }) && ok;
        vm.toggle(QStringLiteral("/Library/Caches/com.example.render-cache"));
        vm.toggle(QStringLiteral("/Library/Logs/DiagnosticReports"));
        ok = shooter.shoot(QStringLiteral("admin-listed"), QStringLiteral("AdminWindow.qml"), &vm)
            && ok;
        ok =
            shooter.shoot(QStringLiteral("admin-remove-confirm"), QStringLiteral("AdminWindow.qml"),
                          &vm, [](QObject &screen) { screen.setProperty("showRemoveAlert", true); })
            && ok;
        ok = shooter.shoot(QStringLiteral("admin-maintenance-confirm"),
                           QStringLiteral("AdminWindow.qml"), &vm,
                           [](QObject &screen) {
                               screen.setProperty("pendingMaintenance", QStringLiteral("flushDNS"));
                           })
            && ok;
    }
    {
        test::AdminFixture fixture;
        fixture.holdRuns();
        fixture.vm()->scan();
        ok = shooter.shoot(QStringLiteral("admin-running"), QStringLiteral("AdminWindow.qml"),
                           fixture.vm())
            && ok;
    }
    {
        test::AdminFixture fixture;
        AdminViewModel &vm = *fixture.vm();
        fixture.queueFailure(QStringLiteral("The command exited with status 1."));
        vm.scan();
        ok = waitFor([&] { return !vm.isRunning(); }) && ok;
        ok = shooter.shoot(QStringLiteral("admin-error"), QStringLiteral("AdminWindow.qml"), &vm)
            && ok;
    }
    return ok;
}

} // namespace

// Draws the large-file and admin screens in their main states, each over a fixture model,
// into PNG files in the folder given as the only argument.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT-FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    UiSetup::configureApplication(app);
    QQmlApplicationEngine engine;
    UiSetup::configureEngine(engine);
    Motion::setEnabledFor(engine, false);

    Shooter shooter(engine, QString::fromLocal8Bit(argv[1]));
    const bool largeFiles = largeFileStates(shooter);
    const bool admin = adminStates(shooter);
    return largeFiles && admin ? 0 : 1;
}
