/*
 * Drives a view model into one state after another and has the shooter draw each. Every block
 * makes its own fixture, so no selection, error or held run carries over into the next block;
 * inside a block the model is shared and later pictures build on earlier steps. Each result is
 * joined to `ok` with the call on the left of `&&`, so a failed wait or picture is reported at the
 * end without skipping those after it.
 */
#include "support/ui/AdminFixture.h"
#include "support/ui/LargeFilesFixture.h"
#include "support/ui/StateShots.h"

#include <QtQml/qqmlextensionplugin.h>
#include <functional>

Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

using namespace brimvale;

namespace {

// The id comes from the current list, so a scan must have ended first and `index` must be below
// the number of items.
QString idOf(const LargeFilesViewModel &vm, std::size_t index)
{
    return QString::fromStdString(vm.items().at(index).id.toString());
}

bool largeFileStates(test::StateShooter &shooter)
{
    bool ok = true;
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        ok = shooter.shoot(QStringLiteral("largefiles-empty"),
                           QStringLiteral("LargeFilesWindow.qml"), fixture.vm())
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        LargeFilesViewModel &vm = *fixture.vm();
        vm.scan();
        // The scan ends through the event loop; the selection below needs its rows, so it has to
        // wait.
        ok = test::waitFor([&] { return !vm.isScanning(); }) && ok;
        vm.setSelected(idOf(vm, 0), true);
        vm.setSelected(idOf(vm, 2), true);
        ok = shooter.shoot(QStringLiteral("largefiles-listed"),
                           QStringLiteral("LargeFilesWindow.qml"), &vm)
            && ok;
        // Uses the model of the picture before, so the alert is drawn over the two rows already
        // selected.
        ok = shooter.shoot(QStringLiteral("largefiles-confirm"),
                           QStringLiteral("LargeFilesWindow.qml"), &vm,
                           [](QObject &screen) { screen.setProperty("showDeleteAlert", true); })
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        LargeFilesViewModel &vm = *fixture.vm();
        // Failures are set up ahead of the step that meets them: the folder before the scan, the
        // file before the deletion.
        fixture.failFoldersNamed(QStringLiteral("models"));
        vm.setMinSizeMB(1000);
        vm.scan();
        ok = test::waitFor([&] { return !vm.isScanning(); }) && ok;
        fixture.failToTrash(QStringLiteral("VirtualMachines/build-server/disk0.qcow2"));
        vm.setSelected(idOf(vm, 0), true);
        vm.setSelected(idOf(vm, 2), true);
        vm.deleteSelected();
        ok = shooter.shoot(
                 QStringLiteral("largefiles-cards"), QStringLiteral("LargeFilesWindow.qml"), &vm,
                 [](QObject &screen) {
                     // The header is reached by its object name and its `clicked` invoked, as a
                     // click on it would do.
                     if (QObject *header =
                             screen.findChild<QObject *>(QStringLiteral("warningsHeader")))
                         QMetaObject::invokeMethod(header, "clicked");
                 })
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        fixture.build();
        // Held before the scan starts, so that it cannot end before the window is drawn. There is
        // no wait here: isScanning would stay true until the timeout.
        fixture.holdWalks();
        fixture.vm()->scan();
        ok = shooter.shoot(QStringLiteral("largefiles-scanning"),
                           QStringLiteral("LargeFilesWindow.qml"), fixture.vm())
            && ok;
    }
    {
        test::LargeFilesFixture fixture;
        // Set before build(), so that the model is made with this choice in place.
        fixture.setProperty("realPanel", true);
        fixture.build();
        // The panel is asked for in the change step, when the window is already shown, not before
        // the call.
        ok = shooter.shoot(QStringLiteral("largefiles-folder-panel"),
                           QStringLiteral("LargeFilesWindow.qml"), fixture.vm(),
                           [&fixture](QObject &) { fixture.vm()->chooseFolderAndScan(); })
            && ok;
    }
    return ok;
}

bool adminStates(test::StateShooter &shooter)
{
    bool ok = true;
    {
        test::AdminFixture fixture;
        AdminViewModel &vm = *fixture.vm();
        fixture.queueSampleListing();
        vm.scan();
        ok = test::waitFor([&] { return !vm.isRunning(); }) && ok;
        // Toggling takes only listed paths, so both must be in the sample listing; another path
        // would leave the selection unchanged without an error.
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
        // A new listing runs over a list with a selection: the remove button keeps its look.
        test::AdminFixture fixture;
        AdminViewModel &vm = *fixture.vm();
        fixture.queueSampleListing();
        vm.scan();
        ok = test::waitFor([&] { return !vm.isRunning(); }) && ok;
        vm.toggle(QStringLiteral("/Library/Caches/com.example.render-cache"));
        // Held only now: a hold before the first scan would keep the list from arriving and leave
        // nothing to toggle.
        fixture.holdRuns();
        vm.scan();
        ok = shooter.shoot(QStringLiteral("admin-running-selected"),
                           QStringLiteral("AdminWindow.qml"), &vm)
            && ok;
    }
    {
        test::AdminFixture fixture;
        AdminViewModel &vm = *fixture.vm();
        // A machine without polkit: the listing never runs.
        fixture.queueFailure(QStringLiteral("/usr/bin/pkexec: No such file or directory"));
        vm.scan();
        ok = test::waitFor([&] { return !vm.isRunning(); }) && ok;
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
    return test::runStateRenderer(argc, argv, [](QQmlEngine &, test::StateShooter &shooter) {
        // Both calls are made before the results are joined; calling them inside the `&&` would
        // skip the admin pictures after a failed large-file one.
        const bool largeFiles = largeFileStates(shooter);
        const bool admin = adminStates(shooter);
        return largeFiles && admin;
    });
}
