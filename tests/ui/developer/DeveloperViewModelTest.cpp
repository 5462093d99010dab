/*
 * Exercises DeveloperViewModel from scan to deletion over a fixture that stands in for the home
 * folder, the command line tool, the folder panel and folder access. A test adds items to the
 * home, starts a scan, lets the pool finish and the results arrive through settle(), then selects
 * items by identifier and deletes them. It then compares the model's lists, selections and error
 * lines with the fixture's records of tool runs, access calls, Trash and panel requests. Scans and
 * tool deletions end asynchronously, so their results may be checked only after settling, while
 * virtual devices are trashed before the call returns.
 */
#include "core/process/ProcessError.h"
#include "core/text/ByteCountFormatter.h"
#include "support/ui/DeveloperFixture.h"
#include "ui/style/L10n.h"
#include "ui/style/SystemColors.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace brimvale;
using brimvale::test::DeveloperFixture;
using Phase = DeveloperViewModel::ScanPhase;

namespace {

const QString iOS17 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-2");
// These identifiers have the 8-4-4-4-12 hexadecimal form that isToolIdentifier() accepts, so
// deletions that use them get as far as the tool.
const QString runtimeA = QStringLiteral("6A1B2C3D-0000-4000-8000-00000000000A");
const QString runtimeB = QStringLiteral("6A1B2C3D-0000-4000-8000-00000000000B");
const QString runtimeUsed = QStringLiteral("6A1B2C3D-0000-4000-8000-00000000000C");
const QString staleX = QStringLiteral("5E000000-0000-4000-8000-0000000000F1");
const QString staleY = QStringLiteral("5E000000-0000-4000-8000-0000000000F2");

// Lets every task of the fixture's pool end and their results arrive.
void settle(DeveloperFixture &fixture)
{
    // The order matters: the tasks must be finished before the events are handled, as their
    // results reach the model through the event queue of this thread. A single pass is made, so a
    // task started by one of those results would not be waited for.
    fixture.pool().waitForDone();
    QCoreApplication::processEvents();
}

// For builds that may launch tools. In a store build the scan would only open the folder panel,
// the phase would stay idle and the check below would pass with nothing scanned. A failing
// QCOMPARE here leaves this helper only; the calling test is marked as failed but goes on.
void scanXcode(DeveloperFixture &fixture)
{
    fixture.vm()->scanXcode();
    settle(fixture);
    QCOMPARE(fixture.vm()->scanPhase(), Phase::idle);
}

void scanAndroid(DeveloperFixture &fixture)
{
    fixture.vm()->scanAndroid();
    settle(fixture);
    QCOMPARE(fixture.vm()->scanPhase(), Phase::idle);
}

// Keeps the order and any duplicates, so comparing the result with an expected vector checks the
// sorting of a list as well as its contents.
template<class Item, class Key>
std::vector<std::string> keysOf(const std::vector<Item> &items, Key key)
{
    std::vector<std::string> out;
    for (const Item &item : items)
        out.push_back(key(item));
    return out;
}

std::vector<std::string> simulatorIds(const DeveloperViewModel &vm)
{
    return keysOf(vm.simulators(), [](const SimulatorDevice &d) { return d.id; });
}

std::vector<std::string> runtimeIds(const DeveloperViewModel &vm)
{
    return keysOf(vm.orphanedRuntimes(), [](const SimulatorRuntime &r) { return r.id; });
}

std::vector<std::string> staleIds(const DeveloperViewModel &vm)
{
    return keysOf(vm.staleRecords(), [](const StaleSimulatorRecord &r) { return r.udid; });
}

std::vector<std::string> avdNames(const DeveloperViewModel &vm)
{
    return keysOf(vm.avds(), [](const AndroidAVD &a) { return a.name; });
}

// Relative to the home folder, as the fixture's path(), exists() and failToRemove() expect it.
QString devicePath(const QString &udid)
{
    return QStringLiteral("Library/Developer/CoreSimulator/Devices/") + udid;
}

std::string s(const QString &text)
{
    return text.toStdString();
}

} // namespace

class DeveloperViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. The fixed locale keeps formatted sizes such as "1 KB" the
    // same on every machine, and the translator makes L10n::text() return real wording, which the
    // panel and error tests compare against.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(L10n::installTranslator(*QCoreApplication::instance()));
    }

    void startsEmptyAndIdle()
    {
        DeveloperFixture fixture;
        fixture.build();
        const DeveloperViewModel &vm = *fixture.vm();
        QVERIFY(vm.capabilities() == AppCapabilities::directDistribution());
        QVERIFY(vm.simulators().empty() && vm.avds().empty() && vm.studioVersions().empty());
        QVERIFY(vm.orphanedRuntimes().empty() && vm.staleRecords().empty());
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QCOMPARE(vm.scanPhaseText(), QStringLiteral("idle"));
        QVERIFY(vm.deleteErrors().isEmpty());
        QVERIFY(!vm.xcodeScope() && !vm.androidScope());
        // The system's model is made the same way, without any scan.
        const DeveloperViewModel plain(AppCapabilities::appStore());
        QVERIFY(plain.simulators().empty());
        QCOMPARE(plain.scanPhase(), Phase::idle);
    }

    void xcodeScanListsDevicesRuntimesAndStaleRecords()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        // The items are added in the opposite order to the one expected: the small device before
        // the big one, "zeta" before "Alpha". A list left in the order of adding would therefore
        // fail the checks below.
        const QString small = fixture.addSimulator("iPhone SE", iOS17, false, 8);
        const QString big = fixture.addSimulator("iPad Pro", iOS17, true, 64);
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000);
        fixture.addRuntime(runtimeB, "com.apple.CoreSimulator.SimRuntime.iOS-15-5", "15.5", 9000);
        fixture.addRuntime(runtimeUsed, iOS17, "17.2", 5000, true);
        fixture.addStaleRecord(staleY, "zeta");
        fixture.addStaleRecord(staleX, "Alpha");

        QSignalSpy phases(&vm, &DeveloperViewModel::scanPhaseChanged);
        vm.scanXcode();
        // The phase changes within the call itself, before any result has arrived.
        QCOMPARE(vm.scanPhase(), Phase::scanningXcode);
        QCOMPARE(vm.scanPhaseText(), QStringLiteral("scanningXcode"));
        settle(fixture);
        QCOMPARE(vm.scanPhase(), Phase::idle);
        // One change to scanningXcode and one back to idle; a repeated signal for the same phase
        // would raise the count.
        QCOMPARE(phases.count(), 2);

        QVERIFY(simulatorIds(vm) == (std::vector<std::string>{s(big), s(small)}));
        QCOMPARE(vm.simulators()[0].name, std::string("iPad Pro"));
        QVERIFY(!vm.simulators()[0].isShutdown);
        // Largest first, 9000 before 1000. runtimeUsed has the same runtime identifier as the two
        // devices and does not appear among the orphaned ones.
        QVERIFY(runtimeIds(vm) == (std::vector<std::string>{s(runtimeB), s(runtimeA)}));
        QCOMPARE(vm.orphanedRuntimes()[0].name, std::string("iOS 15.5"));
        QVERIFY(staleIds(vm) == (std::vector<std::string>{s(staleX), s(staleY)}));
        QVERIFY(vm.avds().empty());

        // The folder is the home's Library/Developer; its access was granted and kept.
        const QString developer = fixture.path("Library/Developer");
        QCOMPARE(fixture.accessCalls(), QStringList{QStringLiteral("start ") + developer});
        QVERIFY(vm.xcodeScope().has_value());
        QCOMPARE(QString::fromStdString(vm.xcodeScope()->path()), developer);
        QVERIFY(!vm.androidScope());
        QCOMPARE(fixture.panelRequests(), 0);

        const auto calls = fixture.calls();
        // One Xcode scan runs the tool twice. The deletion test further down relies on this when
        // it skips the first two calls.
        QCOMPARE(calls.size(), std::size_t(2));
        for (const auto &call : calls) {
            QCOMPARE(call.timeout, 60.0);
            QVERIFY(!call.workingDirectory);
        }

        // What the view reads.
        const QVariantMap first = vm.simulatorItems().at(0).toMap();
        QCOMPARE(first.value("id").toString(), big);
        QCOMPARE(first.value("runtimeDisplay").toString(), QStringLiteral("iOS 17.2"));
        QCOMPARE(first.value("isShutdown").toBool(), false);
        QCOMPARE(first.value("formattedSize").toString(),
                 QString::fromStdString(formatByteCount(vm.simulators()[0].size)));
        // Position 1 is the smaller runtime, runtimeA. Its 1000 bytes read as "1 KB", so sizes are
        // counted in thousands and not in units of 1024.
        QCOMPARE(vm.runtimeItems().at(1).toMap().value("formattedSize").toString(),
                 QStringLiteral("1 KB"));
        QCOMPARE(vm.staleItems().at(0).toMap().value("name").toString(), QStringLiteral("Alpha"));
    }

    void androidScanListsVirtualDevicesAndStudio()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addAVD("Pixel_7", "android-34", 16);
        fixture.addAVD("Tablet", "android-33", 96);
        fixture.addStudio("Android Studio Preview", 8);
        // Both applications have the same size and the preview is added first, yet "Android
        // Studio" is expected at the top, so neither size nor the order of adding decides here.
        fixture.addStudio("Android Studio", 8);
        fixture.addStudioSettings("AndroidStudio2023.3", 4);

        vm.scanAndroid();
        QCOMPARE(vm.scanPhase(), Phase::scanningAndroid);
        settle(fixture);
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QVERIFY(avdNames(vm) == (std::vector<std::string>{"Tablet", "Pixel_7"}));
        QCOMPARE(vm.avds()[0].target, std::string("android-33"));
        QCOMPARE(vm.studioVersions().size(), std::size_t(2));
        QCOMPARE(vm.studioVersions()[0].label, std::string("Android Studio"));
        const QVariantMap studio = vm.studioItems().at(0).toMap();
        QVERIFY(studio.value("hasPrefs").toBool());
        QCOMPARE(studio.value("prefsName").toString(), QStringLiteral("AndroidStudio2023.3"));
        // The Android scan launches no tool and starts access to the home folder.
        QVERIFY(fixture.calls().empty());
        QCOMPARE(fixture.accessCalls(), QStringList{QStringLiteral("start ") + fixture.path("")});
        // For Android the scope is the whole home folder, not a folder below it.
        QCOMPARE(QString::fromStdString(vm.androidScope()->path()), fixture.path(""));
        QVERIFY(!vm.xcodeScope());
    }

    // Each row takes the tool away in a different manner: by the kind of build, by a tool that is
    // not found and by listings that fail. The expected outcome is the same, as devices are read
    // from their folders while runtimes and stale records are known only through the tool.
    void withoutToolsOrWithAFailingListingOnlyDevicesAreListed_data()
    {
        QTest::addColumn<bool>("storeBuild");
        QTest::addColumn<bool>("toolMissing");
        QTest::addColumn<bool>("listingsFail");
        QTest::newRow("store build") << true << false << false;
        QTest::newRow("tool not found") << false << true << false;
        QTest::newRow("listing cannot start") << false << false << true;
    }
    void withoutToolsOrWithAFailingListingOnlyDevicesAreListed()
    {
        QFETCH(bool, storeBuild);
        QFETCH(bool, toolMissing);
        QFETCH(bool, listingsFail);
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", storeBuild);
        fixture.setProperty("toolMissing", toolMissing);
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addRuntime(runtimeA, iOS17, "17.2", 1000);
        fixture.addStaleRecord(staleX, "Alpha");
        if (listingsFail)
            fixture.failListings();

        vm.scanXcode();
        // In a store build the scan begins only once the panel has been answered. Without this the
        // phase would be idle too, but no device would be listed.
        if (storeBuild)
            fixture.answerPanel("Library/Developer");
        settle(fixture);
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QCOMPARE(vm.simulators().size(), std::size_t(1));
        QVERIFY(vm.orphanedRuntimes().empty());
        QVERIFY(vm.staleRecords().empty());
        // A failed listing is not reported as a failed deletion.
        QVERIFY(vm.deleteErrors().isEmpty());
        // Compares two flags: the store build must have made no call at all, while in the other
        // two rows the attempt to run the tool is on record.
        QCOMPARE(fixture.calls().empty(), storeBuild);
    }

    void storeBuildAsksForAFolderOnEveryScan_data()
    {
        QTest::addColumn<bool>("xcode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("messageKey");
        QTest::addColumn<QString>("promptKey");
        QTest::newRow("xcode") << true << "Library/Developer"
                               << "developer.panel.xcode.message"
                               << "developer.panel.xcode.prompt";
        QTest::newRow("android") << false << ""
                                 << "developer.panel.android.message"
                                 << "developer.panel.android.prompt";
    }
    void storeBuildAsksForAFolderOnEveryScan()
    {
        QFETCH(bool, xcode);
        QFETCH(QString, start);
        QFETCH(QString, messageKey);
        QFETCH(QString, promptKey);
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        // Both kinds of item exist from the start, so an empty list after the declined panel means
        // that no scan ran, not that there was nothing to find. Adding the simulator also creates
        // Library/Developer, the start folder expected in the Xcode row.
        fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addAVD("Pixel_7", "android-34", 4);
        const auto scan = [&] {
            xcode ? vm.scanXcode() : vm.scanAndroid();
        };
        const auto listed = [&] {
            return xcode ? vm.simulators().size() : vm.avds().size();
        };

        // Declined: nothing at all changes.
        QSignalSpy phases(&vm, &DeveloperViewModel::scanPhaseChanged);
        scan();
        QCOMPARE(fixture.panelRequests(), 1);
        const FolderPicker::Request request = fixture.panelRequestList().at(0);
        QCOMPARE(request.startFolder.toLocalFile(), fixture.path(start));
        QCOMPARE(request.message, L10n::text(messageKey));
        QCOMPARE(request.prompt, L10n::text(promptKey));
        // Guards against a missing translation: if text() merely gave the key back, the comparison
        // above would still hold.
        QVERIFY(request.message != messageKey);
        fixture.declinePanel();
        settle(fixture);
        QCOMPARE(phases.count(), 0);
        QCOMPARE(listed(), std::size_t(0));
        QVERIFY(fixture.accessCalls().isEmpty());

        // Answered with a folder unrelated to the devices: they still come from the home.
        scan();
        QCOMPARE(fixture.panelRequests(), 2);
        fixture.answerPanel("Documents");
        settle(fixture);
        QCOMPARE(listed(), std::size_t(1));
        // The only entry is the start for the answered request; the declined one before it asked
        // for no access.
        QCOMPARE(fixture.accessCalls(),
                 QStringList{QStringLiteral("start ") + fixture.path("Documents")});
        const std::optional<Location> &scope = xcode ? vm.xcodeScope() : vm.androidScope();
        QCOMPARE(QString::fromStdString(scope->path()), fixture.path("Documents"));

        // No grant is remembered.
        scan();
        // The panel opens again although the scan before was given a folder. Declining it keeps
        // the one listed item, so the old list is not cleared when a scan is merely requested.
        QCOMPARE(fixture.panelRequests(), 3);
        fixture.declinePanel();
        QCOMPARE(listed(), std::size_t(1));
    }

    void aMissingStartFolderGivesWayToTheNearestOneThatExists()
    {
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.build();
        fixture.vm()->scanXcode();
        // The new home has no Library/Developer yet, so the request falls back to the home folder.
        // Once the folder is made, the second request starts there.
        QCOMPARE(fixture.panelRequestList().at(0).startFolder.toLocalFile(), fixture.path(""));
        fixture.declinePanel();
        fixture.home().makeFolder("Library/Developer");
        fixture.vm()->scanXcode();
        QCOMPARE(fixture.panelRequestList().at(1).startFolder.toLocalFile(),
                 fixture.path("Library/Developer"));
        fixture.declinePanel();
    }

    void aDeclinedPanelLeavesARunningScanAlone()
    {
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addSimulator("iPhone 15", iOS17, false, 4);
        // Keeps the Xcode scan unfinished while the other panel is opened and declined. The hold
        // must be lifted before settle(), which would otherwise wait for a task that cannot end.
        fixture.holdWalks();
        vm.scanXcode();
        fixture.answerPanel("Library/Developer");
        QCOMPARE(vm.scanPhase(), Phase::scanningXcode);
        // In a store build this only opens the panel. The running scan would be replaced once a
        // folder is picked, not when one is asked for.
        vm.scanAndroid();
        fixture.declinePanel();
        QCOMPARE(vm.scanPhase(), Phase::scanningXcode);
        fixture.releaseWalks();
        settle(fixture);
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QCOMPARE(vm.simulators().size(), std::size_t(1));
    }

    void cancelledScanPublishesNothingAndGivesUpItsAccess()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000);
        // A complete scan comes first, so that there are lists, a selection and a held folder for
        // the second scan to deal with.
        scanXcode(fixture);
        vm.toggleSimulator(QString::fromStdString(vm.simulators()[0].id));
        QCOMPARE(vm.simulators().size(), std::size_t(1));

        // The listing takes long; cancelling ends it through the runner.
        fixture.setToolDelay(5000);
        vm.scanXcode();
        // The lists and the selection are emptied as soon as the new scan starts. After the
        // cancellation they stay empty; the earlier results are not brought back.
        QVERIFY(vm.simulators().empty() && vm.orphanedRuntimes().empty());
        QVERIFY(vm.selectedSimulators().empty());
        vm.cancelScan();
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QElapsedTimer timer;
        timer.start();
        settle(fixture);
        // The tool was told to take 5000 ms, so finishing in less than 4000 shows that cancelling
        // ended the run and that it was not simply waited out.
        QVERIFY(timer.elapsed() < 4000);
        QVERIFY(vm.simulators().empty() && vm.orphanedRuntimes().empty());
        QCOMPARE(vm.scanPhase(), Phase::idle);
        const QString developer = fixture.path("Library/Developer");
        // The first start belongs to the finished scan, the second to the cancelled one. The
        // single stop gives back the cancelled scan's access and leaves the other one held.
        QCOMPARE(
            fixture.accessCalls(),
            (QStringList{QStringLiteral("start ") + developer, QStringLiteral("start ") + developer,
                         QStringLiteral("stop ") + developer}));
        // The published scan's folder is still the one on record.
        QCOMPARE(QString::fromStdString(vm.xcodeScope()->path()), developer);

        // With nothing running, cancelling only sets the phase.
        QSignalSpy lists(&vm, &DeveloperViewModel::simulatorsChanged);
        vm.cancelScan();
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QCOMPARE(lists.count(), 0);
    }

    void anAndroidScanSupersedesARunningXcodeScan()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addAVD("Pixel_7", "android-34", 4);
        // The delay keeps the Xcode listing pending, so the Android scan is sure to find it
        // running. The Android scan launches no tool and is not slowed by it.
        fixture.setToolDelay(5000);
        vm.scanXcode();
        vm.scanAndroid();
        QCOMPARE(vm.scanPhase(), Phase::scanningAndroid);
        settle(fixture);
        QCOMPARE(vm.scanPhase(), Phase::idle);
        QCOMPARE(vm.avds().size(), std::size_t(1));
        QVERIFY(vm.simulators().empty());
        // A scan that is replaced publishes neither its items nor its folder, and its access is
        // given back, as the recorded stop shows.
        QVERIFY(!vm.xcodeScope());
        QVERIFY(fixture.accessCalls().contains(QStringLiteral("stop ")
                                               + fixture.path("Library/Developer")));
    }

    void aScanWhoseAccessDidNotStartKeepsNoScope()
    {
        DeveloperFixture fixture;
        fixture.build();
        // Has to be set before the scans, as access is requested when they start. The helpers also
        // check that both scans still run to their end.
        fixture.access().grants = false;
        scanXcode(fixture);
        scanAndroid(fixture);
        QVERIFY(!fixture.vm()->xcodeScope());
        QVERIFY(!fixture.vm()->androidScope());
        // Access that never started is not stopped either.
        QCOMPARE(fixture.accessCalls().filter(QStringLiteral("stop")).size(), 0);
    }

    void aRescanClearsOnlyItsOwnKind()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000);
        fixture.addStaleRecord(staleX, "Alpha");
        fixture.addAVD("Pixel_7", "android-34", 4);
        // Gives the test an error line that must outlast the rescans; "Alpha: busy" joins the
        // record's name and the tool's error text.
        fixture.failCommand({"simctl", "delete", staleX}, 1, "busy");
        scanXcode(fixture);
        scanAndroid(fixture);
        vm.toggleStaleRecord(staleX);
        vm.deleteSelectedStaleRecords();
        settle(fixture);
        QCOMPARE(vm.deleteErrors(), QStringList{QStringLiteral("Alpha: busy")});

        vm.toggleSimulator(udid);
        vm.toggleRuntime(runtimeA);
        vm.toggleStaleRecord(staleX);
        vm.toggleAVD(QString::fromStdString(vm.avds()[0].id.toString()));
        // Copied as a value, because the next Android scan replaces the list and gives its items
        // other identities.
        const Uuid avdId = vm.avds()[0].id;

        vm.scanXcode();
        // Checked before settling: the three Xcode selections are dropped when the scan starts,
        // not when its results come in. The Android selection is still there afterwards.
        QVERIFY(vm.selectedSimulators().empty() && vm.selectedRuntimes().empty()
                && vm.selectedStale().empty());
        settle(fixture);
        QCOMPARE(vm.selectedAVDs(), std::set<Uuid>{avdId});
        QCOMPARE(vm.avds().size(), std::size_t(1));
        QCOMPARE(vm.deleteErrors(), QStringList{QStringLiteral("Alpha: busy")});

        // Every Android scan gives its items new identities.
        scanAndroid(fixture);
        QVERIFY(vm.selectedAVDs().empty());
        QVERIFY(vm.avds()[0].id != avdId);
        QCOMPARE(vm.simulators().size(), std::size_t(1));
    }

    void togglesSelectAllAndSums()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        QSignalSpy stale(&vm, &DeveloperViewModel::selectedStaleChanged);
        // With nothing listed, selecting all stale records selects nothing.
        vm.selectAllStaleRecords();
        QVERIFY(vm.selectedStale().empty());

        fixture.addRuntime(runtimeA, "r.a", "1", 1000);
        fixture.addRuntime(runtimeB, "r.b", "2", 2500);
        fixture.addStaleRecord(staleX, "Alpha");
        fixture.addStaleRecord(staleY, "Beta");
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addAVD("Pixel_7", "android-34", 4);
        scanXcode(fixture);
        scanAndroid(fixture);

        QCOMPARE(vm.selectedRuntimeBytes(), qint64(0));
        QSignalSpy bytes(&vm, &DeveloperViewModel::selectedRuntimeBytesChanged);
        vm.toggleRuntime(runtimeA);
        vm.toggleRuntime(runtimeB);
        // 1000 and 2500 give 3500. Toggling runtimeB again takes its 2500 off and leaves 1000.
        QCOMPARE(vm.selectedRuntimeBytes(), qint64(3500));
        QCOMPARE(bytes.count(), 2);
        vm.toggleRuntime(runtimeB);
        QCOMPARE(vm.selectedRuntimeBytes(), qint64(1000));
        vm.toggleRuntime(runtimeB);
        QCOMPARE(vm.selectedRuntimeIds(), (QStringList{runtimeA, runtimeB}));

        // An identity no longer listed is kept but counts nothing.
        vm.toggleSimulator(QStringLiteral("gone"));
        QCOMPARE(vm.selectedSimulatorBytes(), qint64(0));
        vm.toggleSimulator(udid);
        QCOMPARE(vm.selectedSimulatorBytes(), vm.simulators()[0].size);
        // Two entries are selected, "gone" and the real device, though only the real one adds to
        // the byte sum. Simulator selections accept any text, unlike those of virtual devices
        // below.
        QCOMPARE(vm.selectedSimulators().size(), std::size_t(2));

        const QString avd = QString::fromStdString(vm.avds()[0].id.toString());
        vm.toggleAVD(avd);
        QCOMPARE(vm.selectedAVDBytes(), vm.avds()[0].size);
        QCOMPARE(vm.selectedAVDIds(), QStringList{avd});
        // Virtual devices are selected by a parsed Uuid, so the lower-case spelling names the same
        // device and deselects it. Text that cannot be parsed as one is ignored.
        vm.toggleAVD(avd.toLower());
        QVERIFY(vm.selectedAVDs().empty());
        vm.toggleAVD(QStringLiteral("not an identity"));
        QVERIFY(vm.selectedAVDs().empty());

        vm.toggleStaleRecord(staleX);
        vm.toggleStaleRecord(staleX);
        QVERIFY(vm.selectedStale().empty());
        vm.selectAllStaleRecords();
        QCOMPARE(vm.selectedStaleIds(), (QStringList{staleX, staleY}));
    }

    void simulatorsAreDeletedThroughTheToolOneAfterTheOther()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        const QString ok = fixture.addSimulator("Good Phone", iOS17, false, 64);
        const QString bad = fixture.addSimulator("Bad Phone", iOS17, false, 32);
        const QString quiet = fixture.addSimulator("Quiet Phone", iOS17, false, 16);
        const QString kept = fixture.addSimulator("Kept Phone", iOS17, false, 4);
        // Two kinds of failure: one with an error text, whose final line break must be kept in the
        // error line, and one with no text, which leaves just the name and the colon.
        fixture.failCommand({"simctl", "delete", bad}, 149, "Unable to delete: device is busy\n");
        fixture.failCommand({"simctl", "delete", quiet}, 1, "");
        scanXcode(fixture);
        for (const QString &id : {ok, bad, quiet})
            vm.toggleSimulator(id);

        vm.deleteSelectedSimulators();
        // Nothing changes before the batch ends.
        QCOMPARE(vm.simulators().size(), std::size_t(4));
        settle(fixture);
        // Only the device whose run succeeded has left the list. Those that failed stay listed but
        // are no longer selected, so trying again means selecting them again.
        QVERIFY(simulatorIds(vm) == (std::vector<std::string>{s(bad), s(quiet), s(kept)}));
        QVERIFY(vm.selectedSimulators().empty());
        QCOMPARE(vm.deleteErrors(),
                 (QStringList{QStringLiteral("Bad Phone: Unable to delete: device is busy\n"),
                              QStringLiteral("Quiet Phone: ")}));
        const auto calls = fixture.calls();
        QCOMPARE(calls.size(), std::size_t(5));
        QStringList deletes;
        // The five calls are the scan's two listings followed by three deletions, hence the start
        // at 2. Argument 2 is the identifier in "simctl delete <identifier>". The order checked
        // below shows that the runs come one after the other.
        for (std::size_t i = 2; i < calls.size(); ++i) {
            QCOMPARE(calls[i].timeout, 120.0);
            deletes << QString::fromStdString(calls[i].arguments.at(2));
        }
        QCOMPARE(deletes, (QStringList{ok, bad, quiet}));
        // The tool deletes; the model never touches the folder itself.
        QVERIFY(fixture.exists(devicePath(ok)));

        // A later batch without failures empties the lines.
        vm.toggleSimulator(kept);
        vm.deleteSelectedSimulators();
        settle(fixture);
        // Each batch that has something to delete replaces the error lines of the one before.
        // Three devices were left, so deleting one more leaves two.
        QVERIFY(vm.deleteErrors().isEmpty());
        QCOMPARE(vm.simulators().size(), std::size_t(2));
    }

    void aRunThatCannotStartOrIsRefusedGivesItsPlainText()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 4);
        // Unlike failCommand(), this run never starts, so there is no output from the tool to show
        // and the line is made from the text of the ProcessError.
        fixture.failToLaunch({"simctl", "delete", udid}, "Exec format error");
        scanXcode(fixture);
        vm.toggleSimulator(udid);
        vm.deleteSelectedSimulators();
        settle(fixture);
        QCOMPARE(vm.deleteErrors(),
                 QStringList{QStringLiteral("iPhone 15: ")
                             + QString::fromStdString(
                                 describe(ProcessError::launchFailed("Exec format error")))});
        QCOMPARE(vm.simulators().size(), std::size_t(1));
    }

    // The model's own runner copies the process's capability, which this test process never
    // declared: every run is refused, and the build's flag alone decides against the fallback.
    void aProcessThatMayNotLaunchToolsRefusesEveryItem()
    {
        testing::TempHome home;
        home.writeText("Library/Developer/CoreSimulator/Devices/D/device.plist",
                       "<plist><dict><key>UDID</key><string>"
                       "0E000000-0000-4000-8000-000000000001</string><key>name</key>"
                       "<string>Phone</string></dict></plist>");
        QThreadPool pool;
        test::RecordingFolderAccess access;
        test::RecordingFileRevealer revealer;
        LocalFileManager files;
        {
            // The inner block ends the model before the pool, the file manager and the two
            // recorders that were handed to it. The pool is passed in so that the test can wait
            // for the model's tasks.
            DeveloperViewModel vm(AppCapabilities::directDistribution(),
                                  {files, access, revealer, nullptr, nullptr, &pool});
            vm.scanXcode();
            pool.waitForDone();
            QCoreApplication::processEvents();
            // The device is listed although this process may not run the tool, because devices are
            // read from their folders.
            QCOMPARE(vm.simulators().size(), std::size_t(1));
            vm.toggleSimulator(QStringLiteral("0E000000-0000-4000-8000-000000000001"));
            vm.deleteSelectedSimulators();
            pool.waitForDone();
            QCoreApplication::processEvents();
            QCOMPARE(vm.deleteErrors(),
                     QStringList{QStringLiteral("Phone: ")
                                 + QString::fromStdString(describe(ProcessError::notPermitted(
                                     SubprocessDenialReason::hostDidNotOptIn)))});
            QCOMPARE(vm.simulators().size(), std::size_t(1));
        }
        // The refused deletion must not turn into removing the folder directly; that path is for
        // builds without tools.
        QVERIFY(QFileInfo::exists(
            QString::fromStdString(home.home() + "/Library/Developer/CoreSimulator/Devices/D")));
    }

    // Device folders without a UDID go by their names; two that differ only in bytes that are
    // not UTF-8 are selected and revealed one at a time, by the keys their rows carry.
    void simulatorsNamedByStrayBytesStayApart()
    {
        testing::TempHome home;
        // Neither 0xFF nor 0xFE can occur in UTF-8. Turned into a QString directly, both names
        // would end in the same replacement character and the two devices could not be told apart.
        for (const char *folder : {"dev\xff", "dev\xfe"})
            home.writeText(std::string("Library/Developer/CoreSimulator/Devices/") + folder
                               + "/device.plist",
                           "<plist><dict><key>name</key><string>Phone</string></dict></plist>");
        QThreadPool pool;
        test::RecordingFolderAccess access;
        test::RecordingFileRevealer revealer;
        LocalFileManager files;
        DeveloperViewModel vm(AppCapabilities::directDistribution(),
                              {files, access, revealer, nullptr, nullptr, &pool});
        vm.scanXcode();
        pool.waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(vm.simulators().size(), std::size_t(2));
        const QVariantList rows = vm.simulatorItems();
        for (std::size_t i = 0; i < vm.simulators().size(); ++i) {
            // The row's key, not its displayed name, is what the view passes back to the model.
            const QString key = rows.at(static_cast<qsizetype>(i)).toMap().value("key").toString();
            vm.toggleSimulator(key);
            // The model stores the original bytes of the identifier, while selectedSimulatorIds()
            // gives the key again, so the mapping has to work in both directions.
            QCOMPARE(vm.selectedSimulators(), std::set<std::string>{vm.simulators()[i].id});
            QCOMPARE(vm.selectedSimulatorIds(), QStringList{key});
            // Deselects the device, so that the next round starts with an empty selection and its
            // comparison holds a single entry.
            vm.toggleSimulator(key);
            vm.revealSimulator(key);
            QCOMPARE(revealer.paths.back(), vm.simulators()[i].url.path());
        }
    }

    void onlyIdentifiersTheToolCannotMisreadReachIt()
    {
        // Upper-case and lower-case hexadecimal digits are both accepted.
        for (const char *good :
             {"0E000000-0000-4000-8000-000000000001", "abcdef01-2345-6789-abcd-ef0123456789"})
            QVERIFY2(DeveloperViewModel::isToolIdentifier(good), good);
        // "all" and "unavailable" are words that simctl delete itself understands, and "--set"
        // reads as an option. The others each break the form in one place: a leading hyphen, 11 or
        // 13 digits in the last group, a space for a hyphen, a G, or a second word after a
        // complete identifier.
        for (const char *bad :
             {"all", "unavailable", "", "--set", "-0E00000-0000-4000-8000-000000000001",
              "0E000000-0000-4000-8000-00000000000", "0E000000-0000-4000-8000-0000000000011",
              "0E000000 0000-4000-8000-000000000001", "0E00000G-0000-4000-8000-000000000001",
              "0E000000-0000-4000-8000-000000000001 all"})
            QVERIFY2(!DeveloperViewModel::isToolIdentifier(bad), bad);

        // A record without a UDID is known by its folder's name, which could say "all".
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        // This device's identifier becomes "all". Passed on unchecked, it would ask the tool to
        // delete every device, so the model must turn it down before a run is started.
        fixture.addSimulatorWithoutUdid("all", "Odd Phone", 4);
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 8);
        scanXcode(fixture);
        vm.toggleSimulator(QStringLiteral("all"));
        vm.toggleSimulator(udid);
        vm.deleteSelectedSimulators();
        settle(fixture);
        // One run for two selected devices: the odd one is refused with its own error line and
        // does not hold up the other.
        QCOMPARE(fixture.toolCalls().filter(QStringLiteral("delete")),
                 QStringList{QStringLiteral("xcrun simctl delete ") + udid});
        QCOMPARE(vm.deleteErrors(),
                 QStringList{QStringLiteral("Odd Phone: ")
                             + L10n::text(QStringLiteral("developer.error.invalidIdentifier"))});
        QVERIFY(simulatorIds(vm) == std::vector<std::string>{"all"});
    }

    // Both kinds share one test because the flow is the same; they differ in the command, the time
    // limit, the order of the list and the name shown in an error.
    void runtimesAndStaleRecordsGoThroughTheTool_data()
    {
        QTest::addColumn<bool>("runtimes");
        QTest::newRow("runtimes") << true;
        QTest::newRow("stale records") << false;
    }
    void runtimesAndStaleRecordsGoThroughTheTool()
    {
        QFETCH(bool, runtimes);
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000);
        fixture.addRuntime(runtimeB, "com.apple.CoreSimulator.SimRuntime.iOS-15-5", "15.5", 9000);
        fixture.addStaleRecord(staleX, "Alpha");
        fixture.addStaleRecord(staleY, "Beta");
        // In either row the item that comes second in its list is the one to fail: runtimeA is the
        // smaller runtime, and "Beta" comes after "Alpha".
        if (runtimes)
            fixture.failCommand({"simctl", "runtime", "delete", runtimeA}, 1, "in use");
        else
            fixture.failCommand({"simctl", "delete", staleY}, 1, "in use");
        scanXcode(fixture);
        if (runtimes) {
            vm.toggleRuntime(runtimeA);
            vm.toggleRuntime(runtimeB);
            vm.deleteSelectedRuntimes();
        } else {
            vm.selectAllStaleRecords();
            vm.deleteSelectedStaleRecords();
        }
        settle(fixture);

        QStringList deletes;
        for (const auto &call : fixture.calls()) {
            // Leaves out the listings, which have fewer than three arguments or end in "-j". What
            // remains are the deletions, the shortest being "simctl delete <identifier>" with
            // exactly three.
            if (call.arguments.size() < 3 || call.arguments.back() == "-j")
                continue;
            // Runtimes are given 300 seconds and stale records 60, against 120 for simulators.
            QCOMPARE(call.timeout, runtimes ? 300.0 : 60.0);
            QString line;
            for (const std::string &argument : call.arguments)
                line += QString::fromStdString(argument) + QLatin1Char(' ');
            deletes << line.trimmed();
        }
        if (runtimes) {
            // Largest first, as listed.
            QCOMPARE(deletes,
                     (QStringList{QStringLiteral("simctl runtime delete ") + runtimeB,
                                  QStringLiteral("simctl runtime delete ") + runtimeA}));
            QVERIFY(runtimeIds(vm) == std::vector<std::string>{s(runtimeA)});
            // A runtime's error line uses its readable name, not the identifier passed to the
            // tool.
            QCOMPARE(vm.deleteErrors(), QStringList{QStringLiteral("iOS 16.0: in use")});
            QVERIFY(vm.selectedRuntimes().empty());
        } else {
            QCOMPARE(deletes,
                     (QStringList{QStringLiteral("simctl delete ") + staleX,
                                  QStringLiteral("simctl delete ") + staleY}));
            QVERIFY(staleIds(vm) == std::vector<std::string>{s(staleY)});
            QCOMPARE(vm.deleteErrors(), QStringList{QStringLiteral("Beta: in use")});
            QVERIFY(vm.selectedStale().empty());
        }
    }

    void nothingSelectedOrNoToolsChangesNothing()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addAVD("Pixel_7", "android-34", 4);
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 4);
        // Produces an error line first, so that the test can tell a batch that did nothing from
        // one that ran and cleared the lines.
        fixture.failCommand({"simctl", "delete", udid}, 1, "busy");
        scanXcode(fixture);
        scanAndroid(fixture);
        vm.toggleSimulator(udid);
        vm.deleteSelectedSimulators();
        settle(fixture);
        const QStringList earlier{QStringLiteral("iPhone 15: busy")};
        QCOMPARE(vm.deleteErrors(), earlier);
        const std::size_t runs = fixture.calls().size();

        // Selections holding nothing listed count as empty.
        vm.toggleSimulator(QStringLiteral("gone"));
        vm.toggleRuntime(QStringLiteral("gone"));
        vm.toggleStaleRecord(QStringLiteral("gone"));
        vm.deleteSelectedSimulators();
        vm.deleteSelectedRuntimes();
        vm.deleteSelectedStaleRecords();
        vm.deleteSelectedAVDs();
        settle(fixture);
        // The old error line and the number of tool runs are unchanged, so an empty batch returns
        // before it resets anything. The selections that match nothing are kept as well.
        QCOMPARE(vm.deleteErrors(), earlier);
        QCOMPARE(fixture.calls().size(), runs);
        QCOMPARE(vm.selectedSimulators().size(), std::size_t(1));
        QCOMPARE(vm.selectedRuntimes().size(), std::size_t(1));
        QCOMPARE(vm.avds().size(), std::size_t(1));

        // A store build does nothing at all with runtimes and stale records.
        DeveloperFixture store;
        store.setProperty("storeBuild", true);
        store.build();
        // Nothing has been scanned here, but toggling still records the identifiers. Both
        // selections are still there after the delete calls, where a batch that ran would have
        // cleared them.
        store.vm()->toggleRuntime(runtimeA);
        store.vm()->toggleStaleRecord(staleX);
        store.vm()->deleteSelectedRuntimes();
        store.vm()->deleteSelectedStaleRecords();
        settle(store);
        QCOMPARE(store.vm()->selectedRuntimes().size(), std::size_t(1));
        QCOMPARE(store.vm()->selectedStale().size(), std::size_t(1));
        QVERIFY(store.calls().empty());
    }

    void withoutToolsSimulatorFoldersAreDeletedInsideThePickedFolder()
    {
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        const QString gone = fixture.addSimulator("Gone Phone", iOS17, false, 16);
        const QString stuck = fixture.addSimulator("Stuck Phone", iOS17, false, 8);
        // Makes removing this one folder fail, so that the same batch has one success and one
        // failure.
        fixture.failToRemove(devicePath(stuck));
        vm.scanXcode();
        fixture.answerPanel("Library/Developer");
        settle(fixture);
        vm.toggleSimulator(gone);
        vm.toggleSimulator(stuck);
        vm.deleteSelectedSimulators();
        settle(fixture);
        // Removed at once, not moved to the Trash.
        QVERIFY(!fixture.exists(devicePath(gone)));
        QVERIFY(!fixture.inTrash(gone));
        // The device that could not be removed stays listed and gets the only error line. Just the
        // end of that line is checked, so the text in front of it is left open.
        QVERIFY(simulatorIds(vm) == std::vector<std::string>{s(stuck)});
        QCOMPARE(vm.deleteErrors().size(), 1);
        QVERIFY2(vm.deleteErrors().at(0).endsWith(QStringLiteral("Permission denied")),
                 qPrintable(vm.deleteErrors().at(0)));
        QVERIFY(vm.selectedSimulators().empty());
        QVERIFY(fixture.calls().empty());

        // A folder outside the folder picked for the last scan is left alone, silently.
        vm.scanXcode();
        // The device is still found, as the scan reads the home whatever folder is picked. The
        // picked folder only limits what may be deleted, and the latest pick counts: the earlier
        // Library/Developer would have covered this device.
        fixture.answerPanel("Documents");
        settle(fixture);
        QCOMPARE(vm.simulators().size(), std::size_t(1));
        vm.toggleSimulator(stuck);
        vm.deleteSelectedSimulators();
        settle(fixture);
        QVERIFY(fixture.exists(devicePath(stuck)));
        QCOMPARE(vm.simulators().size(), std::size_t(1));
        // The selection is cleared although nothing was deleted, and no error line says so.
        QVERIFY(vm.selectedSimulators().empty());
        QVERIFY(vm.deleteErrors().isEmpty());
    }

    void virtualDevicesGoToTheTrashWithTheirIniFiles_data()
    {
        // A row names the file that cannot be trashed, or none, followed by the devices still
        // listed, the files expected in the Trash and the error lines.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("trashed");
        QTest::addColumn<QStringList>("lines");
        const QStringList both{"Pixel.avd", "Pixel.ini", "Tablet.avd", "Tablet.ini"};
        QTest::newRow("all trashed")
            << QString() << QStringList{"Unselected"} << both << QStringList{};
        // Its folder went, so the device is gone, whatever became of its ini file.
        QTest::newRow("ini file stuck") << "Pixel.ini" << QStringList{"Unselected"}
                                        << QStringList{"Pixel.avd", "Tablet.avd", "Tablet.ini"}
                                        << QStringList{"Pixel.ini: Permission denied"};
        // The two files of a device are handled independently: Tablet.ini goes to the Trash
        // although Tablet.avd cannot, and the device stays listed because its folder is still
        // there. Error lines give the file name, not the device name.
        QTest::newRow("folder stuck") << "Tablet.avd" << QStringList{"Tablet", "Unselected"}
                                      << QStringList{"Pixel.avd", "Pixel.ini", "Tablet.ini"}
                                      << QStringList{"Tablet.avd: Permission denied"};
    }
    void virtualDevicesGoToTheTrashWithTheirIniFiles()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, trashed);
        QFETCH(QStringList, lines);
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addAVD("Tablet", "android-34", 64);
        fixture.addAVD("Pixel", "android-34", 32);
        fixture.addAVD("Unselected", "android-34", 8);
        if (!failing.isEmpty())
            fixture.failToTrash(QStringLiteral(".android/avd/") + failing);
        scanAndroid(fixture);
        // Sorted by size, the list is Tablet with 64, Pixel with 32 and Unselected with 8, so
        // positions 0 and 1 pick the first two.
        vm.toggleAVD(vm.avds()[0].id);
        vm.toggleAVD(vm.avds()[1].id);

        vm.deleteSelectedAVDs();
        // Done before returning.
        QStringList names;
        for (const AndroidAVD &avd : vm.avds())
            names << QString::fromStdString(avd.name);
        QCOMPARE(names, listed);
        for (const QString &name : trashed) {
            QVERIFY2(fixture.inTrash(name), qPrintable(name));
            QVERIFY2(!fixture.exists(QStringLiteral(".android/avd/") + name), qPrintable(name));
        }
        // The file that failed must still be in its old place.
        if (!failing.isEmpty())
            QVERIFY(fixture.exists(QStringLiteral(".android/avd/") + failing));
        QVERIFY(vm.selectedAVDs().empty());
        QCOMPARE(vm.deleteErrors(), lines);
        // Virtual devices are removed through the file system alone, without any tool run, even in
        // a build that has tools.
        QVERIFY(fixture.calls().empty());

        vm.dismissDeleteErrors();
        QVERIFY(vm.deleteErrors().isEmpty());
    }

    void virtualDevicesOutsideThePickedFolderStay()
    {
        DeveloperFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        fixture.addAVD("Pixel_7", "android-34", 8);
        vm.scanAndroid();
        fixture.answerPanel("Documents");
        settle(fixture);
        // The device lies in the home's .android/avd, outside the picked Documents, so it is
        // listed and can be selected but is not deleted.
        vm.toggleAVD(vm.avds()[0].id);
        vm.deleteSelectedAVDs();
        QCOMPARE(vm.avds().size(), std::size_t(1));
        QVERIFY(vm.selectedAVDs().empty());
        QVERIFY(vm.deleteErrors().isEmpty());
        QVERIFY(fixture.exists(".android/avd/Pixel_7.avd"));

        vm.scanAndroid();
        // The empty path stands for the home folder itself, which contains .android/avd, so the
        // same deletion now goes through.
        fixture.answerPanel("");
        settle(fixture);
        // The identity has to be read again, as each Android scan gives its items new ones and the
        // earlier value would match nothing.
        vm.toggleAVD(vm.avds()[0].id);
        vm.deleteSelectedAVDs();
        QVERIFY(vm.avds().empty());
    }

    void aBatchEndingAfterARescanRemovesItsItemsFromTheNewList()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addSimulator("iPad", iOS17, false, 2);
        scanXcode(fixture);
        // The deletion runs with a delay of 1500 and the rescan with none. The rescan therefore
        // finishes within the 1000 ms allowed below while the deletion is still pending.
        fixture.setToolDelay(1500);
        vm.toggleSimulator(udid);
        vm.deleteSelectedSimulators();
        fixture.setToolDelay(0);
        // The fake tool deletes nothing, so the rescan lists the device again.
        vm.scanXcode();
        QTRY_COMPARE_WITH_TIMEOUT(vm.scanPhase(), Phase::idle, 1000);
        QCOMPARE(vm.simulators().size(), std::size_t(2));
        // Waits for the deletion, which ends only now. Its item is removed by identifier from the
        // list of the newer scan, although that scan had already cleared the selection; the iPad
        // is untouched.
        settle(fixture);
        QCOMPARE(vm.simulators().size(), std::size_t(1));
        QCOMPARE(vm.simulators()[0].name, std::string("iPad"));
    }

    // The limits are decimal and belong to the higher step: 99,999,999 bytes still get the plain
    // label colour, while exactly 100,000,000 turn yellow. The other rows sit right on their
    // limits too.
    void sizesAreColouredByOneScale_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("below 100 MB") << qint64(99'999'999) << SystemColors::secondaryLabel();
        QTest::newRow("100 MB") << qint64(100'000'000) << SystemColors::yellow();
        QTest::newRow("1 GB") << qint64(1'000'000'000) << SystemColors::orange();
        QTest::newRow("5 GB") << qint64(5'000'000'000) << SystemColors::red();
    }
    void sizesAreColouredByOneScale()
    {
        QFETCH(qint64, bytes);
        QFETCH(QColor, colour);
        DeveloperFixture fixture;
        fixture.build();
        // A runtime is used because its size can be set to the exact byte, which real files on
        // disk would not allow.
        fixture.addRuntime(runtimeA, "r.a", "1", bytes);
        scanXcode(fixture);
        QCOMPARE(fixture.vm()->runtimeItems().at(0).toMap().value("sizeColor").value<QColor>(),
                 colour);
    }

    void revealsListedItemsOnly()
    {
        DeveloperFixture fixture;
        fixture.build();
        DeveloperViewModel &vm = *fixture.vm();
        const QString udid = fixture.addSimulator("iPhone 15", iOS17, false, 4);
        fixture.addAVD("Pixel_7", "android-34", 4);
        fixture.addStudio("Android Studio", 4);
        scanXcode(fixture);
        scanAndroid(fixture);
        vm.revealSimulator(udid);
        vm.revealAVD(QString::fromStdString(vm.avds()[0].id.toString()));
        vm.revealStudio(QString::fromStdString(vm.studioVersions()[0].id.toString()));
        // Identifiers that match no listed item are ignored: five calls are made, but only three
        // paths are recorded below, in the order of the calls.
        vm.revealSimulator(QStringLiteral("gone"));
        vm.revealAVD(QStringLiteral("gone"));
        QCOMPARE(
            fixture.revealed(),
            (QStringList{fixture.path(devicePath(udid)), fixture.path(".android/avd/Pixel_7.avd"),
                         fixture.path("Applications/Android Studio.app")}));
    }
};

// Sets up a QCoreApplication without a GUI, which is enough for the queued results and the
// translator. The .moc file has to be included after the class, as the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(DeveloperViewModelTest)
#include "DeveloperViewModelTest.moc"
