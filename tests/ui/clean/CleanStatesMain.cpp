/*
 * Renders the Clean screen to images by driving a CleanerViewModel over a prepared home folder
 * into one state after another: idle, scanning, scanned, confirming, detail, cleaning and done.
 * cleanStates() builds a new fixture per block, waits for the model's phase, and passes the model
 * to the shooter, sometimes with a callback that adjusts the loaded screen first. States that
 * would pass quickly are held open by blocking folder walks, which are released again before the
 * fixture goes away.
 */
#include "core/process/ProcessCapability.h"
#include "support/ui/CleanFixture.h"
#include "support/ui/StateShots.h"
#include "ui/desktop/ItemKey.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

// Pulls the module's plugin into the program, which a statically linked QML module needs before
// the engine can load it.
Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)

using namespace brimvale;
using Kind = CleanerViewModel::Phase::Kind;

namespace {

// Files look this many times larger than they are, so the sizes span the colour scale.
constexpr int sizeScale = 120'000;

const QString windowFile = QStringLiteral("CleanWindow.qml");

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

// The items below `root` with that object name; list delegates have no object parent, so
// the search follows the item tree.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    // A std::function, since a lambda held by `auto` could not call itself by name. An item is
    // listed before the matches below it.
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
    // 300 ms is twice the delay after which the screen scrolls by itself, so that scroll is due
    // before this one is asked for.
    QElapsedTimer laidOut;
    laidOut.start();
    test::waitFor([&] { return laidOut.elapsed() > 300; });
    return QMetaObject::invokeMethod(&screen, "scrollToNotices");
}

bool inPhase(const CleanerViewModel &vm, Kind kind)
{
    return test::waitFor([&] { return vm.phase().kind == kind; });
}

// A scanned sample home: the Trash cannot be listed, one cache is left out.
void scanSample(test::CleanFixture &fixture)
{
    fixture.setProperty("scale", sizeScale);
    fixture.build();
    fixture.failTrashListing();
    fixture.enableOnly(scanned);
    // Only starts the scan; callers wait with inPhase() for its end.
    fixture.vm()->scan();
}

bool cleanStates(test::StateShooter &shooter)
{
    // The call stands to the left of `&& ok` throughout, so a failed state marks the run as failed
    // without stopping the later pictures.
    bool ok = true;
    {
        test::CleanFixture fixture;
        fixture.build();
        ok = shooter.shoot(QStringLiteral("clean-idle"), windowFile, fixture.vm()) && ok;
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
        // The ".DS_Store" search walks the home folder and waits here, so the phase stays at
        // scanning while at least 8 of the 10 categories complete.
        fixture.scripted().hold(fixture.path("").toStdString());
        fixture.enableOnly(scanned);
        CleanerViewModel &vm = *fixture.vm();
        vm.scan();
        ok = test::waitFor(
                 [&] { return vm.phase().kind == Kind::scanning && vm.phase().completed >= 8; })
            && ok;
        ok = shooter.shoot(QStringLiteral("clean-scanning"), windowFile, &vm) && ok;
        fixture.releaseWalks();
    }
    {
        test::CleanFixture fixture;
        scanSample(fixture);
        CleanerViewModel &vm = *fixture.vm();
        ok = inPhase(vm, Kind::scanDone) && ok;
        vm.setKey(fixture.path("Library/Caches/pip").toStdString(), CategoryID::cache(), false);
        ok = shooter.shoot(QStringLiteral("clean-scanned"), windowFile, &vm) && ok;
        ok =
            shooter.shoot(QStringLiteral("clean-scanned-notices"), windowFile, &vm,
                          [](QObject &screen, QQuickWindow &) { return scrolledToNotices(screen); })
            && ok;
        ok = shooter.shoot(QStringLiteral("clean-confirm"), windowFile, &vm,
                           [](QObject &screen, QQuickWindow &) {
                               // setProperty() returns false when the screen declares no such
                               // property, so renaming it there makes this state fail.
                               return screen.setProperty("showCleanAlert", true);
                           })
            && ok;
        ok = shooter.shoot(
                 QStringLiteral("clean-detail"), windowFile, &vm,
                 [&](QObject &screen, QQuickWindow &window) {
                     screen.setProperty("detailCategory", QStringLiteral("cache"));
                     const std::string browser =
                         fixture.path("Library/Caches/com.example.browser").toStdString();
                     QObject *row = nullptr;
                     if (!test::waitFor([&] {
                             for (QObject *found :
                                  itemsNamed(window.contentItem(), QStringLiteral("findingRow"))) {
                                 // The row's key is turned back into path bytes, because the path
                                 // it is compared with is a plain byte string.
                                 if (ItemKey::bytes(found->property("pathKey").toString())
                                     == browser)
                                     row = found;
                             }
                             return row != nullptr;
                         }))
                         return false;
                     row->setProperty("isOpen", true);
                     // Index 0 is the same finding as the row: the browser cache is the largest,
                     // and findings are listed largest first. Its children must have arrived
                     // before one of them is unticked below.
                     vm.expandFinding(QStringLiteral("cache"), 0);
                     if (!test::waitFor([&] { return vm.expansions().count(browser) != 0; }))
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
        // The remover measures a folder by walking it, so held walks keep the phase at cleaning
        // while the picture is taken. Cancelling before the release stops the plans that have not
        // begun.
        fixture.holdWalks();
        vm.clean();
        ok = inPhase(vm, Kind::cleaning) && ok;
        ok = shooter.shoot(QStringLiteral("clean-cleaning"), windowFile, &vm) && ok;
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
        // The larger of the two later readings counts, so this run reports 9'400'000'000 bytes
        // freed, while the log folder above adds an error line.
        fixture.queueReadings({before, before + 9'100'000'000, before + 9'400'000'000});
        vm.clean();
        ok = inPhase(vm, Kind::cleanDone) && ok;
        ok = shooter.shoot(QStringLiteral("clean-done"), windowFile, &vm) && ok;
        ok =
            shooter.shoot(QStringLiteral("clean-done-notices"), windowFile, &vm,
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
    // macOS sets this variable for sandboxed apps; removing it keeps an inherited value from
    // influencing the pictures.
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    ProcessCapability::configure(true);
    return test::runStateRenderer(
        argc, argv, [](QQmlEngine &, test::StateShooter &shooter) { return cleanStates(shooter); });
}
