/*
 * Drives LargeFilesViewModel through scanning, choosing folders, thresholds, selecting, trashing
 * and revealing, and checks what it publishes. Most tests build a Fixture, write files into its
 * temporary home, start a walk and let the event loop run until the model stops scanning. File
 * calls go from the model through the failing manager, then the scripted one, to the real one, so
 * a test can hold a walk or make one removal fail while the rest happens on disk. Failures, holds
 * and ignored stops have to be set up before the scan or deletion they should affect.
 */
#include "ui/largefiles/LargeFilesViewModel.h"

#include "core/files/LocalFileManager.h"
#include "core/text/PercentEncoding.h"
#include "support/FailingFileManager.h"
#include "support/TempHome.h"
#include "support/ui/FakeFolderPicker.h"
#include "support/ui/OddNames.h"
#include "support/ui/RecordingFileRevealer.h"
#include "support/ui/RecordingFolderAccess.h"
#include "support/ui/ScriptedFileManager.h"
#include "ui/desktop/FolderPanel.h"
#include "ui/largefiles/LargeFileListModel.h"
#include "ui/style/L10n.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

using namespace brimvale;
using brimvale::testing::FailingFileManager;
using brimvale::testing::TempHome;

namespace {

// Files look this many times larger than they are, so that the lowest threshold, 50 MB,
// stands for 10,000 bytes: every file written with more than two blocks of content is large.
constexpr std::int64_t sizeScale = 5000;
// The lowest value that the model accepts. At 5,000 times the real size, a 15,000-byte file counts
// as 75 MB and is listed, while 100 bytes count as at most about 20 MB, even if a whole 4,096-byte
// block is charged for them.
constexpr double smallThreshold = 50;

// A temporary home with the model's outside world replaced: the real file manager on the
// temporary home, wrapped so that walks can be held and removals made to fail.
struct Fixture
{
    // The default capabilities let a scan start at the home folder without asking. Tests of the
    // picker flow pass appStore() instead.
    explicit Fixture(AppCapabilities capabilities = AppCapabilities::directDistribution())
    {
        scripted.scaleSizes(sizeScale);
        // The model is handed the outermost wrapper, so a removal meets the failing manager first
        // and a walk still reaches the scripted one behind it. Giving it a picker keeps requests
        // away from the model's own FolderPanel.
        model = std::make_unique<LargeFilesViewModel>(
            capabilities, LargeFilesViewModel::Services{failing, access, revealer, &picker});
        // The model starts at 100 MB, which would stand for 20,000 bytes here and hide the
        // 15,000-byte file that one test relies on.
        model->setMinSizeMB(smallThreshold);
    }
    ~Fixture()
    {
        // Held walks are let go before the model is destroyed, so teardown does not hang on a walk
        // that was told to ignore stops.
        scripted.release();
        model.reset();
    }

    // An empty argument yields the home folder with a trailing slash, which is why callers that
    // want the bare folder chop one character.
    QString path(const std::string &relative) const
    {
        return QString::fromStdString(home.home() + "/" + relative);
    }
    QUrl folder(const std::string &relative) const { return QUrl::fromLocalFile(path(relative)); }

    // Scans and waits for the result.
    bool scanned()
    {
        model->scan();
        // Waiting this way keeps the event loop running, which the model needs to take in the
        // result of a walk. The answer is false if the scan is still going after ten seconds.
        return QTest::qWaitFor([this] { return !model->isScanning(); }, 10000);
    }
    // Plays the user's part in one go: opens the picker, answers with a folder under the home and
    // waits for the walk. It fails early if no request is pending, since there would be nothing to
    // answer.
    bool choseAndScanned(const std::string &relative)
    {
        model->chooseFolderAndScan();
        if (!picker.isPending())
            return false;
        picker.answer(folder(relative));
        return QTest::qWaitFor([this] { return !model->isScanning(); }, 10000);
    }

    QStringList names() const
    {
        QStringList out;
        for (const LargeFileItem &item : model->items())
            out << QString::fromStdString(item.name);
        return out;
    }
    // Compares the path as raw bytes, without a detour through QString, so names that are not
    // valid UTF-8 still match exactly. An unlisted path gives an empty id.
    QString idOfPath(const std::string &path) const
    {
        for (const LargeFileItem &item : model->items()) {
            if (item.url.path() == path)
                return QString::fromStdString(item.id.toString());
        }
        return {};
    }
    // Returns the first item with this name, so it suits tests whose file names are unique across
    // folders. Use idOfPath where they are not. An unlisted name gives an empty id.
    QString idOf(const QString &name) const
    {
        for (const LargeFileItem &item : model->items()) {
            if (QString::fromStdString(item.name) == name)
                return QString::fromStdString(item.id.toString());
        }
        return {};
    }

    // The order of these members matters: each wrapper holds on to the one above it, and the model
    // uses nearly all of them. Members are destroyed in reverse, so the model goes first and the
    // temporary home last.
    TempHome home;
    LocalFileManager local;
    test::ScriptedFileManager scripted{local};
    FailingFileManager failing{scripted};
    test::RecordingFolderAccess access;
    test::RecordingFileRevealer revealer;
    test::FakeFolderPicker picker;
    std::unique_ptr<LargeFilesViewModel> model;
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. Nothing is kept in members, so tests share only process-wide
// state such as the translator and the default locale.
class LargeFilesViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. Without the translator, the comparisons of panel texts would see
    // only the lookup keys.
    void initTestCase() { QVERIFY(L10n::installTranslator(*QCoreApplication::instance())); }

    void startsEmptyAtOneHundredMegabytes()
    {
        TempHome home;
        // Built without services, so the model falls back on its own. No scan is started here, and
        // only the initial state is read.
        const LargeFilesViewModel model(AppCapabilities::directDistribution());
        QCOMPARE(model.minSizeMB(), 100.0);
        QCOMPARE(model.formattedMinSize(), QStringLiteral("100 MB"));
        QVERIFY(model.items().empty());
        QCOMPARE(model.itemModel()->rowCount(), 0);
        QVERIFY(!model.isScanning());
        QVERIFY(model.warnings().isEmpty());
        QVERIFY(model.deleteErrors().isEmpty());
        QCOMPARE(model.selectedCount(), 0);
        QVERIFY(!model.scannedRoot());
    }

    // The unit changes at 1,000 MB and not at 1,024, so 1,500 reads as 1.5 GB. Megabytes are shown
    // whole, gigabytes with one decimal, even when it is zero.
    void thresholdText_data()
    {
        QTest::addColumn<double>("megabytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lowest") << 50.0 << "50 MB";
        QTest::newRow("default") << 100.0 << "100 MB";
        QTest::newRow("last in MB") << 950.0 << "950 MB";
        QTest::newRow("first in GB") << 1000.0 << "1.0 GB";
        QTest::newRow("half") << 1500.0 << "1.5 GB";
        QTest::newRow("highest") << 2000.0 << "2.0 GB";
    }
    void thresholdText()
    {
        QFETCH(double, megabytes);
        QFETCH(QString, expected);
        LargeFilesViewModel model(AppCapabilities::directDistribution());
        model.setMinSizeMB(megabytes);
        QCOMPARE(model.formattedMinSize(), expected);
        // Never localized: a German locale keeps the full stop.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(model.formattedMinSize(), expected);
        QLocale::setDefault(QLocale::c());
    }

    // A threshold of 0 would list every file of the home folder.
    void thresholdKeepsToTheSlidersRangeAndStep_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("kept");
        QTest::newRow("zero") << 0.0 << 50.0;
        QTest::newRow("negative") << -1.0 << 50.0;
        QTest::newRow("below the lowest") << 10.0 << 50.0;
        QTest::newRow("a fraction") << 0.01 << 50.0;
        QTest::newRow("the lowest") << 50.0 << 50.0;
        QTest::newRow("just below half a step") << 124.9 << 100.0;
        QTest::newRow("half a step rounds up") << 125.0 << 150.0;
        QTest::newRow("a step") << 950.0 << 950.0;
        QTest::newRow("the highest") << 2000.0 << 2000.0;
        QTest::newRow("above the highest") << 5000.0 << 2000.0;
        QTest::newRow("huge") << 1e300 << 2000.0;
    }
    void thresholdKeepsToTheSlidersRangeAndStep()
    {
        QFETCH(double, given);
        QFETCH(double, kept);
        LargeFilesViewModel model(AppCapabilities::directDistribution());
        QSignalSpy changed(&model, &LargeFilesViewModel::minSizeMBChanged);
        model.setMinSizeMB(given);
        QCOMPARE(model.minSizeMB(), kept);
        // The signal follows the kept value, not the given one. 124.9 snaps back to the initial
        // 100, so nothing changed and nothing is emitted; every other row ends elsewhere and emits
        // once.
        QCOMPARE(changed.count(), kept == 100.0 ? 0 : 1);
    }

    // Infinity is dropped like NaN and not clamped to the nearest end, so positive infinity does
    // not turn into 2,000.
    void thresholdIgnoresWhatIsNoNumber()
    {
        LargeFilesViewModel model(AppCapabilities::directDistribution());
        QSignalSpy changed(&model, &LargeFilesViewModel::minSizeMBChanged);
        for (double bad :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()}) {
            model.setMinSizeMB(bad);
        }
        QCOMPARE(model.minSizeMB(), 100.0);
        QCOMPARE(changed.count(), 0);
        // An ordinary value still gets through afterwards, which shows that the spy works and that
        // the bad values left nothing stuck.
        model.setMinSizeMB(150);
        QCOMPARE(changed.count(), 1);
    }

    void directBuildWalksTheHomeFolderLargestFirst()
    {
        Fixture f;
        f.home.writeFile("Downloads/movie.mov", 60000);
        f.home.writeFile(".hidden/disk.img", 30000);
        f.home.writeFile("Documents/notes.txt", 100);
        f.home.writeFile("Library/big.cache", 45000);
        QVERIFY(f.scanned());
        // With direct distribution the first scan goes straight to the home folder, so the picker
        // must not have been asked.
        QVERIFY(f.picker.requests.isEmpty());
        // User content is listed; hidden files too; small ones are not.
        QCOMPARE(f.names(), (QStringList{"movie.mov", "big.cache", "disk.img"}));
        QCOMPARE(QString::fromStdString(f.model->items().front().dirPath), f.path("Downloads"));
        QCOMPARE(f.model->itemModel()->rowCount(), 3);
        QCOMPARE(*f.model->scannedRoot(), Location::fromPath(f.home.home(), true));
        // Access is started for the home folder as well, once and without the trailing slash that
        // path("") adds.
        QCOMPARE(f.access.calls, QStringList{QStringLiteral("start ") + f.path("").chopped(1)});
        QVERIFY(f.model->warnings().isEmpty());
    }

    void storeBuildAsksForAFolderBeforeItsFirstScan()
    {
        Fixture f(AppCapabilities::appStore());
        f.home.writeFile("Projects/data.bin", 40000);
        f.home.writeFile("Downloads/elsewhere.bin", 40000);

        f.model->scan();
        // The scan has turned into a folder request. Nothing is walked until the picker is
        // answered.
        QCOMPARE(f.picker.requests.size(), 1);
        const FolderPicker::Request first = f.picker.requests.front();
        QCOMPARE(first.startFolder, QUrl::fromLocalFile(f.path("").chopped(1)));
        QCOMPARE(first.message, L10n::text(QStringLiteral("largeFiles.panel.message")));
        QCOMPARE(first.prompt, L10n::text(QStringLiteral("largeFiles.panel.prompt")));
        // A missing translation would make both sides of the earlier comparison equal to the key,
        // so this line proves that a real text was found.
        QVERIFY(first.message != QStringLiteral("largeFiles.panel.message"));

        // Declining changes nothing.
        f.picker.answer(std::nullopt);
        QVERIFY(!f.model->isScanning());
        QVERIFY(!f.model->scannedRoot());
        QVERIFY(f.access.calls.isEmpty());

        f.model->scan();
        QCOMPARE(f.picker.requests.size(), 2);
        f.picker.answer(f.folder("Projects"));
        QVERIFY(QTest::qWaitFor([&] { return !f.model->isScanning(); }, 10000));
        QCOMPARE(f.names(), QStringList{"data.bin"});

        // The picked folder is walked again without a panel, and its access stays held.
        QVERIFY(f.scanned());
        QCOMPARE(f.picker.requests.size(), 2);
        QCOMPARE(f.names(), QStringList{"data.bin"});
        // Two scans of the same folder leave a single start and no stop: access is taken once and
        // kept between scans.
        QCOMPARE(f.access.calls, QStringList{QStringLiteral("start ") + f.path("Projects")});

        // Choosing again starts at the last scanned folder.
        f.model->chooseFolderAndScan();
        QCOMPARE(f.picker.requests.size(), 3);
        QCOMPARE(f.picker.requests.back().startFolder, f.folder("Projects"));
        // Declining after a successful scan keeps the old list. Results are cleared when a scan
        // starts, not when the panel opens.
        f.picker.answer(std::nullopt);
        QCOMPARE(f.names(), QStringList{"data.bin"});
    }

    void theModelsOwnPanelCarriesTheRequestAndTheAnswer()
    {
        TempHome home;
        home.writeFile("picked/a.bin", 40000);
        LocalFileManager local;
        test::ScriptedFileManager files{local};
        files.scaleSizes(sizeScale);
        test::RecordingFolderAccess access;
        test::RecordingFileRevealer revealer;
        // The null picker makes the model ask through its own FolderPanel, which user interface
        // code can answer with accept or decline.
        LargeFilesViewModel model(AppCapabilities::appStore(),
                                  LargeFilesViewModel::Services{files, access, revealer, nullptr});
        model.setMinSizeMB(smallThreshold);
        FolderPanel &panel = *model.folderPanel();
        QSignalSpy requested(&panel, &FolderPanel::requested);

        model.scan();
        QCOMPARE(requested.count(), 1);
        QVERIFY(panel.isPending());
        QCOMPARE(panel.message(), L10n::text(QStringLiteral("largeFiles.panel.message")));
        QCOMPARE(panel.startFolder(), QUrl::fromLocalFile(QString::fromStdString(home.home())));
        // Anything but a local folder counts as declined; a late answer does nothing.
        panel.accept(QUrl(QStringLiteral("https://example.com/folder")));
        QVERIFY(!panel.isPending());
        QVERIFY(!model.isScanning());
        // The request was already settled by the declined URL, so even a valid folder starts
        // nothing now.
        panel.accept(QUrl::fromLocalFile(QString::fromStdString(home.home() + "/picked")));
        QVERIFY(!model.isScanning());

        // A second request declines the pending one first.
        model.chooseFolderAndScan();
        model.chooseFolderAndScan();
        // One request came from scan and two from the calls above. Replacing a pending request
        // still announces the new one.
        QCOMPARE(requested.count(), 3);
        panel.accept(QUrl::fromLocalFile(QString::fromStdString(home.home() + "/picked")));
        QVERIFY(model.isScanning());
        QVERIFY(QTest::qWaitFor([&] { return !model.isScanning(); }, 10000));
        QCOMPARE(model.items().size(), std::size_t(1));
        // No request is pending any more, so this decline must not disturb the finished result.
        panel.decline();
        QCOMPARE(model.items().size(), std::size_t(1));
    }

    void storeBuildFindsNothingOutsideThePickedFolder()
    {
        Fixture f(AppCapabilities::appStore());
        // The picked folder is empty while a large file lies in the home. An empty list therefore
        // shows that the walk began at the picked folder.
        std::filesystem::create_directories(f.home.root() + "/outside");
        f.home.writeFile("big.bin", 40000);
        f.model->chooseFolderAndScan();
        f.picker.answer(QUrl::fromLocalFile(QString::fromStdString(f.home.root() + "/outside")));
        QVERIFY(QTest::qWaitFor([&] { return !f.model->isScanning(); }, 10000));
        QVERIFY(f.model->items().empty());
    }

    void aChosenFolderIsScannedByLaterScans()
    {
        Fixture f;
        f.home.writeFile("a/one.bin", 40000);
        f.home.writeFile("b/two.bin", 40000);
        QVERIFY(f.choseAndScanned("a"));
        QCOMPARE(f.names(), QStringList{"one.bin"});
        // The plain scan must reuse folder a even in the direct build. A walk of the whole home
        // would also list two.bin, and a new request would raise the picker count.
        QVERIFY(f.scanned());
        QCOMPARE(f.names(), QStringList{"one.bin"});
        QCOMPARE(f.picker.requests.size(), 1);
    }

    void unreadableEntriesBecomeWarnings()
    {
        Fixture f;
        f.home.writeFile("ok/file.bin", 40000);
        f.home.writeFile("locked/secret.bin", 40000);
        f.scripted.failFoldersNamed("locked");
        QVERIFY(f.scanned());
        QCOMPARE(f.names(), QStringList{"file.bin"});
        // One unreadable folder costs only its own content: the walk goes on and reports the
        // folder by name with the system's error text.
        QCOMPARE(f.model->warnings(), QStringList{"skip locked: Permission denied"});
    }

    void startingAScanClearsEverythingAtOnce()
    {
        Fixture f;
        f.home.writeFile("x/a.bin", 40000);
        f.home.writeFile("x/b.bin", 30000);
        f.home.writeFile("locked/c.bin", 30000);
        f.scripted.failFoldersNamed("locked");
        QVERIFY(f.scanned());
        // Only a.bin is refused, so the deletion leaves one error and keeps the file for the scan
        // at the end.
        f.failing.fail(FailingFileManager::Operation::trashItem, EACCES,
                       Location::fromPath(f.path("x/a.bin").toStdString()));
        f.model->setSelected(f.idOf("a.bin"), true);
        f.model->deleteSelected();
        QCOMPARE(f.model->deleteErrors().size(), 1);
        // deleteSelected empties the selection even when a move fails, so the item is selected
        // again to give the next scan something to clear.
        f.model->setSelected(f.idOf("a.bin"), true);
        QVERIFY(!f.model->warnings().isEmpty());

        // Holding the walk freezes the model between start and result. Otherwise new items and
        // warnings could arrive before the cleared state is checked.
        f.scripted.hold();
        f.model->scan();
        QVERIFY(f.model->isScanning());
        QVERIFY(f.model->items().empty());
        QCOMPARE(f.model->itemModel()->rowCount(), 0);
        QVERIFY(f.model->warnings().isEmpty());
        QVERIFY(f.model->deleteErrors().isEmpty());
        QCOMPARE(f.model->selectedCount(), 0);
        f.scripted.release();
        QVERIFY(QTest::qWaitFor([&] { return !f.model->isScanning(); }, 10000));
        QCOMPARE(f.names(), (QStringList{"a.bin", "b.bin"}));
    }

    void aStoppedScanPublishesNothing()
    {
        Fixture f;
        f.home.writeFile("a.bin", 40000);
        // The walk carries on after the cancel and finds its file. An empty list then proves that
        // the model drops late results, not merely that the walk ended early.
        f.scripted.ignoreStops();
        f.scripted.hold();
        f.model->scan();
        // The spies are attached after the scan has started, so signals from clearing the old
        // state are not counted.
        QSignalSpy items(f.model.get(), &LargeFilesViewModel::itemsChanged);
        QSignalSpy warnings(f.model.get(), &LargeFilesViewModel::warningsChanged);
        f.model->cancelScan();
        QVERIFY(!f.model->isScanning());
        f.scripted.release();
        QVERIFY(QTest::qWaitFor([&] { return f.scripted.finishedWalks() == 1; }, 10000));
        // The walk has finished, but its result may still be queued for the model. This gives the
        // event loop time to deliver it before the checks.
        QTest::qWait(50);
        QVERIFY(f.model->items().empty());
        QCOMPARE(items.count(), 0);
        QCOMPARE(warnings.count(), 0);
        // The stopped scan's folder stays the one to scan again.
        QCOMPARE(*f.model->scannedRoot(), Location::fromPath(f.home.home(), true));
    }

    void onlyTheNewerOfTwoScansPublishes()
    {
        Fixture f;
        f.home.writeFile("first/one.bin", 40000);
        f.home.writeFile("second/two.bin", 40000);
        // The first walk, superseded, ends last and finds its file all the same.
        f.scripted.ignoreStops();
        // Only the walk of this folder is held, so the second scan can finish while the first is
        // still stuck.
        f.scripted.hold(f.path("first").toStdString());
        f.model->chooseFolderAndScan();
        f.picker.answer(f.folder("first"));
        f.model->chooseFolderAndScan();
        f.picker.answer(f.folder("second"));
        // Created once both scans have started, so the single signal expected at the end is the
        // second scan publishing its result.
        QSignalSpy items(f.model.get(), &LargeFilesViewModel::itemsChanged);
        QVERIFY(QTest::qWaitFor([&] { return !f.model->isScanning(); }, 10000));
        QCOMPARE(f.names(), QStringList{"two.bin"});
        f.scripted.release();
        QVERIFY(QTest::qWaitFor([&] { return f.scripted.finishedWalks() == 2; }, 10000));
        QTest::qWait(50);
        QCOMPARE(f.names(), QStringList{"two.bin"});
        QCOMPARE(items.count(), 1);
    }

    void folderAccessFollowsTheScannedFolder()
    {
        Fixture f;
        std::filesystem::create_directories(f.home.home() + "/a");
        std::filesystem::create_directories(f.home.home() + "/b");
        QVERIFY(f.choseAndScanned("a"));
        QVERIFY(f.choseAndScanned("a"));
        QVERIFY(f.scanned());
        // Choosing the same folder again, or scanning it again, neither stops nor restarts its
        // access.
        QCOMPARE(f.access.calls, QStringList{"start " + f.path("a")});
        QVERIFY(f.choseAndScanned("b"));
        QCOMPARE(
            f.access.calls,
            (QStringList{"start " + f.path("a"), "stop " + f.path("a"), "start " + f.path("b")}));

        // A refused access leaves nothing to give up later.
        f.access.grants = false;
        QVERIFY(f.choseAndScanned("a"));
        QVERIFY(f.choseAndScanned("b"));
        QCOMPARE(
            f.access.calls,
            (QStringList{"start " + f.path("a"), "stop " + f.path("a"), "start " + f.path("b"),
                         "stop " + f.path("b"), "start " + f.path("a"), "start " + f.path("b")}));
    }

    void aNewThresholdWaitsForTheNextScan()
    {
        Fixture f;
        f.home.writeFile("a.bin", 40000);
        f.home.writeFile("b.bin", 15000);
        QVERIFY(f.scanned());
        QCOMPARE(f.names(), (QStringList{"a.bin", "b.bin"}));
        // 30,000 bytes.
        f.model->setMinSizeMB(150);
        QCOMPARE(f.names(), (QStringList{"a.bin", "b.bin"}));
        QVERIFY(f.scanned());
        QCOMPARE(f.names(), QStringList{"a.bin"});
    }

    void movingToTheTrashKeepsWhatFailed()
    {
        Fixture f;
        f.home.writeFile("one.bin", 50000);
        f.home.writeFile("two.bin", 40000);
        f.home.writeFile("three.bin", 30000);
        f.home.writeFile("four.bin", 20000);
        QVERIFY(f.scanned());
        // The failure is tied to one path, in the middle of the selection, so the test also shows
        // that three.bin is still moved after two.bin has failed.
        f.failing.fail(FailingFileManager::Operation::trashItem, EACCES,
                       Location::fromPath(f.path("two.bin").toStdString()));
        for (const char *name : {"one.bin", "two.bin", "three.bin"})
            f.model->setSelected(f.idOf(QString::fromLatin1(name)), true);
        QCOMPARE(f.model->selectedCount(), 3);
        QSignalSpy selection(f.model.get(), &LargeFilesViewModel::selectionChanged);

        f.model->deleteSelected();
        QCOMPARE(f.names(), (QStringList{"two.bin", "four.bin"}));
        QCOMPARE(f.model->itemModel()->rowCount(), 2);
        // Reads through the list model as a view would, to check that its rows follow the items
        // after the removal.
        QCOMPARE(f.model->itemModel()->data(f.model->itemModel()->index(0),
                                            LargeFileListModel::nameRole),
                 QVariant(QStringLiteral("two.bin")));
        QCOMPARE(f.model->deleteErrors(), QStringList{"two.bin: Permission denied"});
        QCOMPARE(f.model->selectedCount(), 0);
        // At least one signal is required; the exact number is left open, so the model may notify
        // more than once during a deletion.
        QVERIFY(selection.count() >= 1);
        QVERIFY(!std::filesystem::exists(f.home.home() + "/one.bin"));
        // This is the Trash of the freedesktop.org layout inside the temporary home, which shows
        // that the file was moved there and not erased.
        QVERIFY(std::filesystem::exists(f.home.home() + "/.local/share/Trash/files/one.bin"));
        QVERIFY(std::filesystem::exists(f.home.home() + "/two.bin"));
        QVERIFY(std::filesystem::exists(f.home.home() + "/four.bin"));
        QVERIFY(!f.model->isScanning());
    }

    // Each selected file, whatever bytes its name holds, lands in the Trash under that name
    // with its path recorded exactly; its neighbours stay, and a reveal shows that file.
    void filesOfAnyNameGoToTheTrashExactly()
    {
        Fixture f;
        const std::string home = f.home.home() + "/";
        std::vector<std::string> selected;
        std::vector<std::string> neighbours;
        int folder = 0;
        for (const test::OddName &odd : test::oddNames()) {
            // Each odd name gets a numbered folder of its own, so it shares that folder with its
            // neighbour at most. They all meet in one Trash folder later, so the names in the list
            // must differ from each other to keep their names there.
            const std::string place = "odd" + std::to_string(folder++) + "/";
            f.home.writeFile(place + odd.name, 50000);
            selected.push_back(home + place + odd.name);
            // An empty neighbour means that this case has none, so neighbours can be shorter than
            // selected and the two must not be indexed together.
            if (!odd.neighbour.empty()) {
                f.home.writeFile(place + odd.neighbour, 50000);
                neighbours.push_back(home + place + odd.neighbour);
            }
        }
        QVERIFY(f.scanned());
        for (const std::string &path : selected)
            f.model->setSelected(f.idOfPath(path), true);
        QCOMPARE(f.model->selectedCount(), static_cast<int>(selected.size()));

        f.model->openInFinder(f.idOfPath(neighbours.front()));
        QCOMPARE(f.revealer.paths, std::vector<std::string>{neighbours.front()});

        f.model->deleteSelected();
        QVERIFY(f.model->deleteErrors().isEmpty());
        for (std::size_t i = 0; i < selected.size(); ++i) {
            // The index fits because selected received exactly one path per odd name, in the same
            // order.
            const test::OddName &odd = test::oddNames()[i];
            const std::string &original = selected[i];
            QVERIFY2(!std::filesystem::exists(original), odd.label);
            const std::string trash = home + ".local/share/Trash/";
            QVERIFY2(std::filesystem::exists(trash + "files/" + odd.name), odd.label);
            std::ifstream info(trash + "info/" + odd.name + ".trashinfo");
            std::string line;
            std::getline(info, line);
            // The first line read is the group header of the trashinfo file. This second read
            // replaces it with the Path entry, which is compared whole.
            std::getline(info, line);
            QCOMPARE(line, "Path=" + percentEncoded(original));
        }
        for (const std::string &path : neighbours)
            QVERIFY(std::filesystem::exists(path));
        // Exactly the neighbours remain, so no selected file is still listed and no neighbour was
        // taken along.
        QCOMPARE(f.model->items().size(), neighbours.size());
    }

    void movingNothingChangesNothing()
    {
        Fixture f;
        f.home.writeFile("one.bin", 50000);
        QVERIFY(f.scanned());
        f.failing.fail(FailingFileManager::Operation::trashItem, EIO);
        f.model->setSelected(f.idOf("one.bin"), true);
        f.model->deleteSelected();
        const QStringList errors = f.model->deleteErrors();
        QCOMPARE(errors.size(), 1);

        QSignalSpy changed(f.model.get(), &LargeFilesViewModel::deleteErrorsChanged);
        // The failed attempt has already emptied the selection, so this call has nothing to move.
        // It must keep the earlier errors, emit nothing and not reach the file manager, whose call
        // count stays at one.
        f.model->deleteSelected();
        QCOMPARE(f.model->deleteErrors(), errors);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.failing.calls(FailingFileManager::Operation::trashItem), 1);
    }

    void aFileGoneInTheMeantimeStaysListedWithoutAnError()
    {
        Fixture f;
        f.home.writeFile("gone.bin", 50000);
        f.home.writeFile("Documents/mine.bin", 40000);
        QVERIFY(f.scanned());
        // Removed behind the model's back, so the list still holds an item whose file no longer
        // exists when the deletion starts.
        std::filesystem::remove(f.home.home() + "/gone.bin");
        f.model->setSelected(f.idOf("gone.bin"), true);
        f.model->setSelected(f.idOf("mine.bin"), true);
        f.model->deleteSelected();
        // User content goes too: the selection is the user's own.
        QCOMPARE(f.names(), QStringList{"gone.bin"});
        QVERIFY(f.model->deleteErrors().isEmpty());
        // The missing file is neither removed from the list nor reported, yet it is deselected
        // like the others.
        QCOMPARE(f.model->selectedCount(), 0);
    }

    void selectionCoversListedItemsOnly()
    {
        Fixture f;
        f.home.writeFile("a.bin", 50000);
        f.home.writeFile("b.bin", 30000);
        QVERIFY(f.scanned());
        const QString a = f.idOf("a.bin");
        const QString b = f.idOf("b.bin");
        // selectedBytes adds up the ids it is given and does not look at the current selection. No
        // ids give zero.
        QCOMPARE(f.model->selectedBytes({}), 0);

        f.model->setSelected(QStringLiteral("not-listed"), true);
        QCOMPARE(f.model->selectedCount(), 0);
        f.model->setSelected(a, true);
        QVERIFY(f.model->isSelected(a));
        QVERIFY(f.model->itemModel()
                    ->data(f.model->itemModel()->index(0), LargeFileListModel::selectedRole)
                    .toBool());
        // Items are sorted by size, largest first, so index 0 is a.bin and index 1 is b.bin.
        const std::int64_t sizeA = f.model->items()[0].size;
        const std::int64_t sizeB = f.model->items()[1].size;
        QCOMPARE(f.model->selectedBytes({a, QStringLiteral("not-listed")}), sizeA);
        // Only a is selected at this point, yet both sizes count, because both ids are passed and
        // listed. In the call before, the unknown id added nothing.
        QCOMPARE(f.model->selectedBytes({a, b}), sizeA + sizeB);
        QCOMPARE(f.model->totalBytes(), sizeA + sizeB);
        f.model->setSelected(a, false);
        QCOMPARE(f.model->selectedCount(), 0);
    }

    void revealsListedItemsOnly()
    {
        Fixture f;
        f.home.writeFile("Downloads/a.bin", 50000);
        QVERIFY(f.scanned());
        f.model->openInFinder(QStringLiteral("no-such-id"));
        QVERIFY(f.revealer.revealed.isEmpty());
        const QString id = f.idOf("a.bin");
        f.model->setSelected(id, true);
        f.model->openInFinder(id);
        QCOMPARE(f.revealer.revealed, QStringList{f.path("Downloads/a.bin")});
        // Revealing a file leaves the selection as it was.
        QCOMPARE(f.model->selectedCount(), 1);
    }

    void releasedWhileScanningStopsTheWalk()
    {
        auto f = std::make_unique<Fixture>();
        f->home.writeFile("a.bin", 50000);
        // Unlike the tests that ignore stops, this held walk can react to one, and that is what
        // lets the model be destroyed quickly.
        f->scripted.hold();
        f->model->scan();
        // The held walk is stopped, not waited for.
        QElapsedTimer timer;
        timer.start();
        f->model.reset();
        QVERIFY(timer.elapsed() < 5000);
        // Checked without any further waiting: the walk has already ended when the model's
        // destructor returns, so it cannot outlive the model.
        QCOMPARE(f->scripted.finishedWalks(), 1);
    }
};

// Provides a main with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(LargeFilesViewModelTest)
#include "LargeFilesViewModelTest.moc"
