/*
 * Renders the developer screen state by state, by driving a real view model over a made-up home
 * and handing it to the shooter with the QML file to draw. Each group of states gets its own
 * fixture, so selections and errors from one group cannot show up in the next. Tool delays and
 * held walks freeze a scan long enough for its picture and are ended again within the same group.
 * Failed waits and failed shots are gathered into one result, which goes back to
 * runStateRenderer().
 */
#include "support/ui/DeveloperFixture.h"
#include "support/ui/StateShots.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

using namespace brimvale;
using test::DeveloperFixture;

namespace {

// 4 KiB on disk shows as 409.6 MB.
constexpr int sizeScale = 100'000;
const QString iOS17 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-2");
const QString iOS18 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-18-1");
const QString windowFile = QStringLiteral("DeveloperWindow.qml");
const QString watchOS = QStringLiteral("com.apple.CoreSimulator.SimRuntime.watchOS-10-2");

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

// Runs the two scans in turn. Starting the Android scan while the Xcode scan is still running
// would replace it and leave its lists empty, hence the wait in between. The Android scan is run
// even if the first wait timed out, and the result is true only if both ended.
bool scanBoth(DeveloperFixture &fixture)
{
    DeveloperViewModel &vm = *fixture.vm();
    vm.scanXcode();
    const bool xcode =
        test::waitFor([&] { return vm.scanPhase() == DeveloperViewModel::ScanPhase::idle; });
    vm.scanAndroid();
    const bool android =
        test::waitFor([&] { return vm.scanPhase() == DeveloperViewModel::ScanPhase::idle; });
    return xcode && android;
}

// Finds the list by its object name and calls its QML method by name, so a renamed list or method
// would give an unscrolled picture and not a build error. Waiting events are handled first, so
// that the list is up to date before it is asked for its end.
void scrollToEnd(QObject &screen)
{
    if (auto *list = screen.findChild<QQuickItem *>(QStringLiteral("sectionList"))) {
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
    }
}

bool developerStates(test::StateShooter &shooter)
{
    // Further down the call stands to the left of "&& ok", so it runs even after an earlier
    // failure. One failed shot thus leaves the later pictures to be drawn, while the result stays
    // false.
    bool ok = true;

    {
        DeveloperFixture fixture;
        fixture.build();
        fillHome(fixture);
        // Set before the scan starts, so that the tool's listing is still pending when the picture
        // is taken. cancelScan() then ends it without sitting out the delay.
        fixture.setToolDelay(60'000);
        fixture.vm()->scanXcode();
        ok = shooter.shoot(QStringLiteral("developer-scanning-xcode"), windowFile, fixture.vm())
            && ok;
        fixture.vm()->cancelScan();
    }
    {
        DeveloperFixture fixture;
        fixture.build();
        fillHome(fixture);
        ok = scanBoth(fixture) && ok;
        DeveloperViewModel &vm = *fixture.vm();
        // The fixed positions rely on fillHome(): it adds four simulators, two stale records and
        // three virtual devices. With fewer items listed, at() would throw.
        vm.toggleSimulator(QString::fromStdString(vm.simulators().at(0).id));
        vm.toggleSimulator(QString::fromStdString(vm.simulators().at(2).id));
        vm.toggleRuntime(QString::fromStdString(vm.orphanedRuntimes().at(0).id));
        vm.toggleStaleRecord(QString::fromStdString(vm.staleRecords().at(1).udid));
        vm.toggleAVD(vm.avds().at(1).id);
        ok = shooter.shoot(QStringLiteral("developer-listed"), windowFile, &vm) && ok;
        ok = shooter.shoot(QStringLiteral("developer-listed-end"), windowFile, &vm, scrollToEnd)
            && ok;
        ok = shooter.shoot(
                 QStringLiteral("developer-confirm-runtime"), windowFile, &vm,
                 [](QObject &screen) { screen.setProperty("showDeleteRuntimeAlert", true); })
            && ok;
        ok = shooter.shoot(QStringLiteral("developer-confirm-simulators"), windowFile, &vm,
                           [](QObject &screen) { screen.setProperty("showDeleteSimAlert", true); })
            && ok;

        // The Android scan again, held, while the Xcode results stay listed.
        fixture.holdWalks();
        vm.scanAndroid();
        ok = shooter.shoot(QStringLiteral("developer-rescanning-android"), windowFile, &vm) && ok;
        fixture.releaseWalks();
        // Lets the released scan finish before the model and its fixture go out of scope.
        ok = test::waitFor([&] { return vm.scanPhase() == DeveloperViewModel::ScanPhase::idle; })
            && ok;
    }
    {
        DeveloperFixture fixture;
        fixture.build();
        fillHome(fixture);
        ok = scanBoth(fixture) && ok;
        DeveloperViewModel &vm = *fixture.vm();
        // Devices are listed largest first, so position 0 is the iPhone 15 Pro with 72, the one
        // added as running, and position 1 is the iPad Pro with 44. Both identifiers are copied
        // out because the deletion changes the list.
        const QString booted = QString::fromStdString(vm.simulators().at(0).id);
        const QString other = QString::fromStdString(vm.simulators().at(1).id);
        fixture.failCommand({QStringLiteral("simctl"), QStringLiteral("delete"), booted}, 149,
                            QStringLiteral("Unable to delete a device in the Booted state."));
        vm.toggleSimulator(booted);
        vm.toggleSimulator(other);
        vm.deleteSelectedSimulators();
        // The error lines arrive when the whole batch has ended, so the picture shows the failed
        // device still listed and the other one gone.
        ok = test::waitFor([&] { return !vm.deleteErrors().isEmpty(); }) && ok;
        ok = shooter.shoot(QStringLiteral("developer-delete-failed"), windowFile, &vm) && ok;
    }
    {
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.setProperty("realPanel", true);
        fixture.build();
        // The scan is started from the callback, when the screen already exists, so the folder
        // panel opens over a drawn window. The home stays unfilled, as no scan result is needed
        // here.
        ok = shooter.shoot(QStringLiteral("developer-store-folder-panel"), windowFile, fixture.vm(),
                           [&fixture](QObject &) { fixture.vm()->scanXcode(); })
            && ok;
    }
    return ok;
}

} // namespace

// Draws the developer screen in its main states, each over a fixture model, into PNG files
// in the folder given as the only argument.
int main(int argc, char **argv)
{
    return test::runStateRenderer(argc, argv, [](QQmlEngine &, test::StateShooter &shooter) {
        return developerStates(shooter);
    });
}
