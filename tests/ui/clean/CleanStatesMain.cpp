#include "core/process/ProcessCapability.h"
#include "support/ui/CleanFixture.h"
#include "ui/shell/Motion.h"
#include "ui/shell/UiSetup.h"
#include "ui/shell/WindowCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

using namespace brimvale;
using Kind = CleanerViewModel::Phase::Kind;

namespace {

// Files look this many times larger than they are, so the sizes span the colour scale.
constexpr int sizeScale = 120'000;

const QStringList scanned{"cache",
                          "logs",
                          "trash",
                          "dsstore",
                          "xcode.derivedData",
                          "xcode.archives",
                          "simulator.runtimes",
                          "npm.cacache",
                          "claude.jobs",
                          "projects.buildFolders"};

bool waitFor(const std::function<bool()> &done, int timeoutMs = 15000)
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

// The items below `root` with that object name; list delegates have no object parent, so
// the search follows the item tree.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                found.append(child);
            visit(child);
        }
    };
    visit(root);
    return found;
}

// Once the screen is laid out, as the screen itself does 0.15 s after a scan.
bool scrolledToNotices(QObject &screen)
{
    QElapsedTimer laidOut;
    laidOut.start();
    waitFor([&] { return laidOut.elapsed() > 300; });
    return QMetaObject::invokeMethod(&screen, "scrollToNotices");
}

bool inPhase(const CleanerViewModel &vm, Kind kind)
{
    return waitFor([&] { return vm.phase().kind == kind; });
}

// Shows the model in its screen, lets `prepare` change the view, and saves the window.
bool shoot(QQmlEngine &engine, const QString &folder, const QString &name, CleanerViewModel &vm,
           const std::function<bool(QObject &screen, QQuickWindow &window)> &prepare = {})
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/states/CleanWindow.qml")));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue(&vm)}}));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (window == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    QObject *screen = window->findChild<QObject *>(QStringLiteral("screen"));
    if (screen == nullptr || (prepare && !prepare(*screen, *window))) {
        std::fprintf(stderr, "could not prepare %s\n", qPrintable(name));
        return false;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!captureWindow(*window, path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A scanned sample home: the Trash cannot be listed, one cache is left out.
void scanSample(test::CleanFixture &fixture)
{
    fixture.setProperty("scale", sizeScale);
    fixture.build();
    fixture.failTrashListing();
    fixture.enableOnly(scanned);
    fixture.vm()->scan();
}

bool cleanStates(QQmlEngine &engine, const QString &folder)
{
    bool ok = true;
    {
        test::CleanFixture fixture;
        fixture.build();
        ok = shoot(engine, folder, QStringLiteral("clean-idle"), *fixture.vm()) && ok;
    }
    {
        // Local snapshots are listed, and the search for ".DS_Store" files is still on.
        test::CleanFixture fixture;
        fixture.setProperty("scale", sizeScale);
        fixture.build();
        fixture.runner().reply(
            ToolID::tmutil, {"listlocalsnapshots", "/"},
            testing::FakeCommandRunner::output(
                "Snapshots for disk /:\ncom.apple.TimeMachine.2024-05-02-101500.local\n"
                "com.apple.TimeMachine.2024-05-02-111500.local\n"));
        fixture.scripted().hold(fixture.path("").toStdString());
        fixture.enableOnly(scanned);
        CleanerViewModel &vm = *fixture.vm();
        vm.scan();
        ok = waitFor([&] { return vm.phase().kind == Kind::scanning && vm.phase().completed >= 8; })
            && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-scanning"), vm) && ok;
        fixture.releaseWalks();
    }
    {
        test::CleanFixture fixture;
        scanSample(fixture);
        CleanerViewModel &vm = *fixture.vm();
        ok = inPhase(vm, Kind::scanDone) && ok;
        vm.setKey(fixture.path("Library/Caches/pip").toStdString(), CategoryID::cache(), false);
        ok = shoot(engine, folder, QStringLiteral("clean-scanned"), vm) && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-scanned-notices"), vm,
                   [](QObject &screen, QQuickWindow &) { return scrolledToNotices(screen); })
            && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-confirm"), vm,
                   [](QObject &screen, QQuickWindow &) {
                       return screen.setProperty("showCleanAlert", true);
                   })
            && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-detail"), vm,
                   [&](QObject &screen, QQuickWindow &window) {
                       screen.setProperty("detailCategory", QStringLiteral("cache"));
                       const std::string browser =
                           fixture.path("Library/Caches/com.example.browser").toStdString();
                       QObject *row = nullptr;
                       if (!waitFor([&] {
                               for (QObject *found : itemsNamed(window.contentItem(),
                                                                QStringLiteral("findingRow"))) {
                                   if (found->property("key").toString().toStdString() == browser)
                                       row = found;
                               }
                               return row != nullptr;
                           }))
                           return false;
                       row->setProperty("isOpen", true);
                       vm.expandFinding(QStringLiteral("cache"), 0);
                       if (!waitFor([&] { return vm.expansions().count(browser) != 0; }))
                           return false;
                       vm.setKey(browser + "/Code Cache", CategoryID::cache(), false);
                       return true;
                   })
            && ok;
    }
    {
        test::CleanFixture fixture;
        scanSample(fixture);
        CleanerViewModel &vm = *fixture.vm();
        ok = inPhase(vm, Kind::scanDone) && ok;
        fixture.holdWalks();
        vm.clean();
        ok = inPhase(vm, Kind::cleaning) && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-cleaning"), vm) && ok;
        vm.cancel();
        fixture.releaseWalks();
    }
    {
        test::CleanFixture fixture;
        scanSample(fixture);
        CleanerViewModel &vm = *fixture.vm();
        ok = inPhase(vm, Kind::scanDone) && ok;
        fixture.failRemoving("Library/Logs/com.example.sync");
        const qint64 before = 412'000'000'000;
        fixture.queueReadings({before, before + 9'100'000'000, before + 9'400'000'000});
        vm.clean();
        ok = inPhase(vm, Kind::cleanDone) && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-done"), vm) && ok;
        ok = shoot(engine, folder, QStringLiteral("clean-done-notices"), vm,
                   [](QObject &screen, QQuickWindow &) { return scrolledToNotices(screen); })
            && ok;
    }
    return ok;
}

} // namespace

// Draws the Clean screen in its main states, each over a fixture model in a temporary home,
// into PNG files in the folder given as the only argument.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT-FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    ProcessCapability::configure(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    UiSetup::configureApplication(app);
    QQmlApplicationEngine engine;
    UiSetup::configureEngine(engine);
    Motion::setEnabledFor(engine, false);
    return cleanStates(engine, QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
