#include "support/ui/DeveloperFixture.h"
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
using test::DeveloperFixture;

namespace {

// 4 KiB on disk shows as 409.6 MB.
constexpr int sizeScale = 100'000;
const QString iOS17 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-2");
const QString iOS18 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-18-1");
const QString watchOS = QStringLiteral("com.apple.CoreSimulator.SimRuntime.watchOS-10-2");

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

// A home with a few of everything, the sizes scaled up.
void fillHome(DeveloperFixture &fixture)
{
    fixture.scaleSizes(sizeScale);
    fixture.addSimulator(QStringLiteral("iPhone 15 Pro"), iOS17, true, 72);
    fixture.addSimulator(QStringLiteral("iPad Pro (12.9-inch)"), iOS17, false, 44);
    fixture.addSimulator(QStringLiteral("iPhone 16"), iOS18, false, 9);
    fixture.addSimulator(QStringLiteral("Apple Watch Series 9 (45mm)"), watchOS, false, 1);
    fixture.addRuntime(QStringLiteral("3F6C2B1A-8D4E-4C2A-9B1E-7A5D2C8E4F01"),
                       QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-16-4"),
                       QStringLiteral("16.4"), 7'412'000'000);
    fixture.addRuntime(QStringLiteral("9B2E4D6F-1A3C-4E5B-8D7F-0C2E4A6B8D02"),
                       QStringLiteral("com.apple.CoreSimulator.SimRuntime.tvOS-17-0"),
                       QStringLiteral("17.0"), 3'980'000'000);
    fixture.addRuntime(QStringLiteral("C4D5E6F7-0A1B-4C2D-8E3F-4A5B6C7D8E03"), iOS17,
                       QStringLiteral("17.2"), 7'900'000'000, true);
    fixture.addStaleRecord(QStringLiteral("A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D"),
                           QStringLiteral("iPhone 14"));
    fixture.addStaleRecord(QStringLiteral("F0E1D2C3-B4A5-4968-8776-5A4B3C2D1E0F"),
                           QStringLiteral("iPad Air (5th generation)"));
    fixture.addAVD(QStringLiteral("Pixel_7_API_34"), QStringLiteral("android-34"), 58);
    fixture.addAVD(QStringLiteral("Pixel_Tablet_API_33"), QStringLiteral("android-33"), 31);
    fixture.addAVD(QStringLiteral("Wear_OS_Small_Round"), QStringLiteral("android-30"), 6);
    fixture.addStudio(QStringLiteral("Android Studio"), 26);
    fixture.addStudio(QStringLiteral("Android Studio Preview"), 27);
    fixture.addStudioSettings(QStringLiteral("AndroidStudio2024.1"), 3);
}

bool scanBoth(DeveloperFixture &fixture)
{
    DeveloperViewModel &vm = *fixture.vm();
    vm.scanXcode();
    const bool xcode =
        waitFor([&] { return vm.scanPhase() == DeveloperViewModel::ScanPhase::idle; });
    vm.scanAndroid();
    const bool android =
        waitFor([&] { return vm.scanPhase() == DeveloperViewModel::ScanPhase::idle; });
    return xcode && android;
}

class Shooter
{
public:
    Shooter(QQmlEngine &engine, QString folder)
        : m_engine(engine)
        , m_folder(std::move(folder))
    { }

    // Shows the model in its screen, lets `prepare` change the view, and saves the window.
    bool shoot(const QString &name, DeveloperViewModel *vm,
               const std::function<void(QObject &screen)> &prepare = {})
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/states/DeveloperWindow.qml")));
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

void scrollToEnd(QObject &screen)
{
    if (auto *list = screen.findChild<QQuickItem *>(QStringLiteral("sectionList"))) {
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
    }
}

} // namespace

// Draws the developer screen in its main states, each over a fixture model, into PNG files
// in the folder given as the only argument.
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
    bool ok = true;

    {
        DeveloperFixture fixture;
        fixture.build();
        fillHome(fixture);
        fixture.setToolDelay(60'000);
        fixture.vm()->scanXcode();
        ok = shooter.shoot(QStringLiteral("developer-scanning-xcode"), fixture.vm()) && ok;
        fixture.vm()->cancelScan();
    }
    {
        DeveloperFixture fixture;
        fixture.build();
        fillHome(fixture);
        ok = scanBoth(fixture) && ok;
        DeveloperViewModel &vm = *fixture.vm();
        vm.toggleSimulator(QString::fromStdString(vm.simulators().at(0).id));
        vm.toggleSimulator(QString::fromStdString(vm.simulators().at(2).id));
        vm.toggleRuntime(QString::fromStdString(vm.orphanedRuntimes().at(0).id));
        vm.toggleStaleRecord(QString::fromStdString(vm.staleRecords().at(1).udid));
        vm.toggleAVD(vm.avds().at(1).id);
        ok = shooter.shoot(QStringLiteral("developer-listed"), &vm) && ok;
        ok = shooter.shoot(QStringLiteral("developer-listed-end"), &vm, scrollToEnd) && ok;
        ok = shooter.shoot(QStringLiteral("developer-confirm-runtime"), &vm, [](QObject &screen) {
            screen.setProperty("showDeleteRuntimeAlert", true);
        }) && ok;

        // The Android scan again, held, while the Xcode results stay listed.
        fixture.holdWalks();
        vm.scanAndroid();
        ok = shooter.shoot(QStringLiteral("developer-rescanning-android"), &vm) && ok;
        fixture.releaseWalks();
        ok = waitFor([&] { return vm.scanPhase() == DeveloperViewModel::ScanPhase::idle; }) && ok;
    }
    {
        DeveloperFixture fixture;
        fixture.build();
        fillHome(fixture);
        ok = scanBoth(fixture) && ok;
        DeveloperViewModel &vm = *fixture.vm();
        const QString booted = QString::fromStdString(vm.simulators().at(0).id);
        const QString other = QString::fromStdString(vm.simulators().at(1).id);
        fixture.failCommand({QStringLiteral("simctl"), QStringLiteral("delete"), booted}, 149,
                            QStringLiteral("Unable to delete a device in the Booted state."));
        vm.toggleSimulator(booted);
        vm.toggleSimulator(other);
        vm.deleteSelectedSimulators();
        ok = waitFor([&] { return !vm.deleteErrors().isEmpty(); }) && ok;
        ok = shooter.shoot(QStringLiteral("developer-delete-failed"), &vm) && ok;
    }
    {
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.setProperty("realPanel", true);
        fixture.build();
        ok = shooter.shoot(QStringLiteral("developer-store-folder-panel"), fixture.vm(),
                           [&fixture](QObject &) { fixture.vm()->scanXcode(); })
            && ok;
    }
    return ok ? 0 : 1;
}
