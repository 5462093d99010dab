/*
 * Drives CleanerViewModel through scanning, selecting, expanding, cleaning, cancelling and
 * resetting over a CleanFixture, a sample home folder with scripted tools, free-space readings and
 * pauses. A typical test builds the fixture, enables some categories, scans until scanDone,
 * changes the selection, cleans until cleanDone, and then compares the model's phase and figures
 * with what is left on disk. The model works asynchronously, so the helpers run the event loop
 * until a phase or listing arrives, or for a fixed time when nothing may happen. Several tests
 * hold folder walks, tool calls or pauses to cancel at an exact point.
 */
#include "core/model/CategoryCatalog.h"
#include "core/platform/ForwardingFileManager.h"
#include "core/process/ProcessCapability.h"
#include "support/ui/CleanFixture.h"
#include "support/ui/OddNames.h"
#include "ui/desktop/ItemKey.h"
#include "ui/style/DS.h"
#include "ui/style/L10n.h"
#include "ui/style/SizeColorScale.h"
#include "ui/style/SystemColors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace brimvale;
using Phase = CleanerViewModel::Phase;
using test::CleanFixture;
using test::reaches;

// Qt Test keeps table values in QVariant, so this type must be known to the meta-type system
// before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(std::vector<std::optional<qint64>>)

namespace {

// The id of the whole cache category, in spite of its name; the browser's own folder is spelled
// out as a path wherever a test needs it.
const CategoryID browser = CategoryID::cache();

// Counts file operations in flight at once, each slowed down a little, so that overlapping
// category scans show.
class OverlapFileManager final : public ForwardingFileManager
{
public:
    using ForwardingFileManager::ForwardingFileManager;

    Result<std::vector<DirectoryEntry>, FileError>
    contentsOfDirectory(const Location &folder, const std::optional<Location> &anchor,
                        std::size_t maxEntries) const override
    {
        // The guard needs a name: it then lives until the inner call has returned, while an
        // unnamed temporary would be gone before that call starts.
        const Busy busy(*this);
        return inner().contentsOfDirectory(folder, anchor, maxEntries);
    }
    Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                 const WalkVisitor &visit, const WalkErrorHandler &onError,
                                 std::stop_token stop,
                                 const std::optional<Location> &anchor) const override
    {
        // Counted in the same way as a listing, so a category that walks and one that only lists
        // folders show up as overlapping.
        const Busy busy(*this);
        return inner().walk(root, options, visit, onError, stop, anchor);
    }

    // The highest number of operations seen at once since construction; it does not fall when they
    // end.
    int most() const { return m_most.load(); }

private:
    // Counts an operation in on construction and out on destruction, so the count is also right
    // when the inner call throws.
    struct Busy
    {
        explicit Busy(const OverlapFileManager &files)
            : m_files(files)
        {
            // The value after this thread's own increment is used, so two threads entering
            // together see different numbers and the larger one is the true overlap.
            const int now = ++m_files.m_now;
            int most = m_files.m_most.load();
            // Raises the maximum without a lock. When the exchange fails, `most` is reloaded: with
            // now = 3 and most = 2, another thread storing 4 first makes the reload give 4, and
            // the loop ends without lowering it.
            while (now > most && !m_files.m_most.compare_exchange_weak(most, now)) { }
            // Sleeps while already counted, which widens the window in which another scan can be
            // seen at the same time.
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        ~Busy() { --m_files.m_now; }
        const OverlapFileManager &m_files;
    };

    // Mutable because the overridden operations are const, and atomic because scans enter them
    // from several threads.
    mutable std::atomic<int> m_now = 0;
    mutable std::atomic<int> m_most = 0;
};

QString key(const CleanFixture &fixture, const QString &homeRelative)
{
    return fixture.path(homeRelative);
}

std::string keyText(const CleanFixture &fixture, const QString &homeRelative)
{
    return fixture.path(homeRelative).toStdString();
}

// Returns a pointer into the model's results, or null when the category or path is absent. A scan
// or a clean replaces those results, so tests that need the finding for longer copy it.
const Finding *findingAt(const CleanerViewModel &vm, const CategoryID &id, const std::string &path)
{
    const auto result = vm.results().find(id);
    if (result == vm.results().end())
        return nullptr;
    for (const Finding &finding : result->second.findings) {
        // Matched by path and not by stableKey(), since the two build folders of one project share
        // a key.
        if (finding.url.path() == path)
            return &finding;
    }
    return nullptr;
}

bool waitForPhase(const CleanerViewModel &vm, Phase::Kind kind, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    // Returns at once when the phase already has this kind. To wait for a second scanDone, use
    // reaches(), which is given the action that starts the new run.
    while (vm.phase().kind != kind) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Events are processed on this thread so that results posted to the model here get
        // delivered; a plain sleep would block them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets queued work run for a while, for checks that something does not happen.
void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The scan is passed as an action and not started beforehand, because the model may already be in
// scanDone from an earlier scan.
bool rescanned(CleanerViewModel &vm)
{
    return reaches(vm, Phase::Kind::scanDone, [&] { vm.scan(); });
}

void scanned(CleanFixture &fixture, const QStringList &ids)
{
    fixture.enableOnly(ids);
    QVERIFY(rescanned(*fixture.vm()));
}

// Needs a finished scan with something selected; in any other state clean() starts nothing and the
// wait runs out.
void cleaned(CleanFixture &fixture)
{
    CleanerViewModel &vm = *fixture.vm();
    QVERIFY(reaches(vm, Phase::Kind::cleanDone, [&] { vm.clean(); }));
}

// Expands the finding and waits until its path leaves expanding(). If the children are already
// stored, nothing is pending and they are read directly. An empty list also stands for a finding
// that stored no children, such as a plain file.
QStringList expandedChildren(CleanerViewModel &vm, const Finding &finding)
{
    const CleanCategory *category = vm.category(finding.categoryID);
    vm.expand(finding, *category);
    const std::string path = finding.url.path();
    QElapsedTimer timer;
    timer.start();
    // The time limit keeps a listing that does not end from hanging the whole test program.
    while (vm.expanding().count(path) != 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList names;
    const auto children = vm.expansions().find(path);
    if (children != vm.expansions().end()) {
        for (const ExpandedChild &child : children->second)
            names.append(QString::fromStdString(child.displayName));
    }
    return names;
}

} // namespace

class CleanerViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests, so the process-wide settings are in place
    // before a fixture is built.
    void initTestCase()
    {
        qunsetenv("APP_SANDBOX_CONTAINER_ID");
        ProcessCapability::configure(true);
    }

    void theTrashCategoryNamesTheTrashFolderInUse()
    {
        CleanFixture fixture;
        fixture.build();
        const QVariantMap info = fixture.vm()->categoryInfo(QStringLiteral("trash"));
        QCOMPARE(info.value(QStringLiteral("pathSubtitle")).toString(),
                 QStringLiteral("~/.local/share/Trash/files"));
        QCOMPARE(fixture.vm()
                     ->categoryInfo(QStringLiteral("cache"))
                     .value(QStringLiteral("pathSubtitle"))
                     .toString(),
                 QStringLiteral("~/Library/Caches"));
    }

    void offersTheBuildsCategoriesInWeightOrder()
    {
        // The store build lacks both capabilities, and the number of categories has to follow the
        // catalog for either build.
        for (const bool store : {false, true}) {
            CleanFixture fixture;
            fixture.setProperty("storeBuild", store);
            fixture.build();
            const CleanerViewModel &vm = *fixture.vm();
            const ScanCapabilities capabilities =
                store ? ScanCapabilities{false, false} : ScanCapabilities{true, true};
            QCOMPARE(vm.categories().size(), CategoryCatalog::available(capabilities).size());
            // Equal weights pass, since the comparison is strict; only a heavier category in front
            // of a lighter one fails.
            QVERIFY(std::is_sorted(vm.categories().begin(), vm.categories().end(),
                                   [](const CleanCategory &a, const CleanCategory &b) {
                                       return a.sortWeight < b.sortWeight;
                                   }));
            QCOMPARE(vm.category(CategoryID::simulatorRuntimes()) != nullptr, !store);
            // No category may be enabled that this build does not offer, or a scan would be asked
            // for something the model cannot look up.
            for (const CategoryID &id : vm.enabled())
                QVERIFY(vm.category(id) != nullptr);

            // Groups in display order, each with the model's order inside; the Android
            // categories of weights 32 and 33 swap places against the catalog.
            int previous = -1;
            const std::vector<CleanerViewModel::Group> groups = vm.groups();
            for (const auto &[group, members] : groups) {
                // Strictly greater, so a group can neither appear twice nor out of order. Starting
                // from -1 lets a first group with raw value 0 pass.
                QVERIFY(rawValue(group) > previous);
                previous = rawValue(group);
                for (const CleanCategory &member : members)
                    QCOMPARE(member.group, group);
            }
            if (!store) {
                const auto android =
                    std::find_if(groups.begin(), groups.end(), [](const auto &entry) {
                        return entry.first == CategoryGroup::androidDev;
                    });
                QVERIFY(android != groups.end());
                QCOMPARE(android->second.back().id, CategoryID::androidStudioOld());
            }
        }
    }

    void parallelWidth_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<int>("width");
        // Half the processors, rounded down and kept between 2 and 6. For example 3 gives 1,
        // raised to 2; 7 gives 3; 11 gives 5; 64 gives 32, lowered to 6.
        for (const auto &[p, w] : std::vector<std::pair<int, int>>{{1, 2},
                                                                   {3, 2},
                                                                   {4, 2},
                                                                   {5, 2},
                                                                   {6, 3},
                                                                   {7, 3},
                                                                   {10, 5},
                                                                   {11, 5},
                                                                   {12, 6},
                                                                   {64, 6}})
            QTest::addRow("%d processors", p) << p << w;
    }
    void parallelWidth()
    {
        QFETCH(int, processors);
        QFETCH(int, width);
        QCOMPARE(CleanerViewModel::parallelWidth(processors), width);
    }

    void scanPublishesProgressAndResults()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        QList<Phase> phases;
        // Records the phase at the moment of the signal, so steps that have passed by the time the
        // scan ends can still be compared.
        connect(&vm, &CleanerViewModel::phaseChanged, &vm, [&] { phases.append(vm.phase()); });
        scanned(fixture, {"cache", "logs", "trash"});

        // One phase before a category is done and one after each of the three, then scanDone. A
        // step left out, repeated or out of order changes the list.
        const QList<Phase> expected{Phase::scanning(0, 3), Phase::scanning(1, 3),
                                    Phase::scanning(2, 3), Phase::scanning(3, 3),
                                    Phase::scanDone()};
        QVERIFY(phases == expected);
        QCOMPARE(vm.results().size(), std::size_t(3));
        const CategoryResult &cache = vm.results().at(browser);
        QCOMPARE(cache.findings.size(), std::size_t(3));
        // Largest first.
        QCOMPARE(cache.findings.front().displayName, std::string("com.example.browser"));
        QVERIFY(vm.hasScanResults());
        QVERIFY(vm.warnings().empty());
        // With all three categories enabled and nothing excluded, the total is what lies on disk
        // in their folders, and the selection equals the total.
        QCOMPARE(vm.totalBytes(),
                 fixture.bytesOf("Library/Caches") + fixture.bytesOf("Library/Logs")
                     + fixture.bytesOf(".local/share/Trash/files"));
        QCOMPARE(vm.selectedBytes(), vm.totalBytes());
        // This machine has no backup tool: the report says why.
        QVERIFY(vm.snapshots()
                == SnapshotReport::unavailable("executableNotFound(BrimvaleCore.ToolID.tmutil)"));
    }

    void snapshotReportComesFirst_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("listing");
        QTest::addColumn<int>("count");
        // An empty reason means that the row does not check for an unavailable report.
        QTest::addColumn<QString>("reason");
        QTest::newRow("two snapshots") << false << true << 2 << QString();
        QTest::newRow("no tool") << false << false << 0
                                 << "executableNotFound(BrimvaleCore.ToolID.tmutil)";
        QTest::newRow("store build") << true << false << 0 << "not available in this build";
    }
    void snapshotReportComesFirst()
    {
        QFETCH(bool, store);
        QFETCH(bool, listing);
        QFETCH(int, count);
        QFETCH(QString, reason);
        CleanFixture fixture;
        fixture.setProperty("storeBuild", store);
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        if (listing) {
            // Without this reply the fake runner has no such tool, which is what the "no tool" row
            // relies on.
            fixture.runner().reply(
                ToolID::tmutil, {"listlocalsnapshots", "/"},
                testing::FakeCommandRunner::output(
                    "Snapshots for disk /:\ncom.apple.TimeMachine.2024-01-15-123456.local\n"
                    "com.apple.TimeMachine.2024-01-16-123456.local\n"));
        }
        fixture.enableOnly({"logs"});
        vm.scan();
        // The store build opens the folder panel before it scans; an empty answer picks the home
        // folder itself, and only then can the scan go on.
        if (store)
            fixture.answerPanel("");
        QVERIFY(waitForPhase(vm, Phase::Kind::scanDone));
        QCOMPARE(vm.snapshotCount(), count);
        // One snapshot is enough for the warning; an unavailable report counts as 0 and does not
        // warn.
        QCOMPARE(vm.snapshotsShouldWarn(), count > 0);
        if (!reason.isEmpty())
            QVERIFY(vm.snapshots() == SnapshotReport::unavailable(reason.toStdString()));
        // The listing must be the first tool call of the scan, with a limit of 30 seconds so that
        // a stuck tool cannot hold up the categories for longer.
        if (!store) {
            const auto calls = fixture.runner().calls();
            QVERIFY(!calls.empty());
            QVERIFY(calls.front().tool == ToolID::tmutil);
            QCOMPARE(calls.front().timeout, 30.0);
        }
    }

    // A scan with nothing enabled drops the old results at once, without an asynchronous step, but
    // keeps the snapshot report and launches no tool.
    void nothingEnabledGoesIdle()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs"});
        const SnapshotReport before = vm.snapshots();
        const std::size_t calls = fixture.runner().calls().size();
        fixture.enableOnly({});
        vm.scan();
        QCOMPARE(vm.phase(), Phase::idle());
        QVERIFY(vm.results().empty());
        QVERIFY(vm.snapshots() == before);
        // Gives a wrongly queued tool call time to show up before the count is compared.
        settle(100);
        QCOMPARE(fixture.runner().calls().size(), calls);
    }

    void atMostTheWidthScansAtOnce_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("most");
        const QStringList eight{"cache",
                                "logs",
                                "trash",
                                "dsstore",
                                "xcode.derivedData",
                                "npm.cacache",
                                "projects.buildFolders",
                                "xcode.archives"};
        // Four processors give a width of 2 and twelve a width of 6. Ten give 5, but a single
        // category can still use only one.
        QTest::newRow("eight on four processors") << 4 << eight << 2;
        QTest::newRow("eight on twelve processors") << 12 << eight << 6;
        QTest::newRow("one on ten processors") << 10 << QStringList{"dsstore"} << 1;
    }
    void atMostTheWidthScansAtOnce()
    {
        QFETCH(int, processors);
        QFETCH(QStringList, ids);
        QFETCH(int, most);
        CleanFixture fixture;
        OverlapFileManager overlap(fixture.failing());
        fixture.build([&](CleanerViewModel::Services &services) {
            // The owner part is an empty shared_ptr, so this pointer refers to the object on the
            // stack without owning it and deletes nothing when it is released.
            services.fileManager = std::shared_ptr<FileManager>(std::shared_ptr<void>(), &overlap);
            services.processorCount = processors;
        });
        scanned(fixture, ids);
        // The width is an upper bound: whether a wide run reaches it depends on thread timing.
        // Only for a width of 2 is the full overlap demanded, which also proves that scans do run
        // side by side.
        QVERIFY(overlap.most() <= most);
        if (most == 2)
            QCOMPARE(overlap.most(), 2);
    }

    void trashPermissionRaisesTheDiskAccessFlag_data()
    {
        QTest::addColumn<bool>("trash");
        QTest::addColumn<bool>("flag");
        QTest::newRow("the Trash") << true << true;
        QTest::newRow("the caches") << false << false;
    }
    void trashPermissionRaisesTheDiskAccessFlag()
    {
        QFETCH(bool, trash);
        QFETCH(bool, flag);
        CleanFixture fixture;
        fixture.build();
        // The same error is raised in two places; only the Trash may set the disk access flag,
        // although both add a warning.
        if (trash)
            fixture.failTrashListing();
        else
            fixture.failListing("Library/Caches");
        scanned(fixture, {"cache", "trash"});
        CleanerViewModel &vm = *fixture.vm();
        QCOMPARE(vm.warnings().size(), std::size_t(1));
        // The line names the folder that failed by its last component, which for the Trash is
        // `files`.
        QCOMPARE(
            vm.warnings().front().text,
            QString(trash ? "skip files: Permission denied" : "skip Caches: Permission denied"));
        QCOMPARE(vm.trashNeedsFullDiskAccess(), flag);
        QCOMPARE(vm.warningTexts(), QStringList{vm.warnings().front().text});

        // A new scan clears both, and a clean run keeps them.
        if (flag) {
            // Cleaning must leave the warning in place, because what the scan could not read is
            // just as unread after a removal.
            vm.clean();
            QVERIFY(waitForPhase(vm, Phase::Kind::cleanDone));
            QVERIFY(vm.trashNeedsFullDiskAccess());
            QCOMPARE(vm.warnings().size(), std::size_t(1));
            // Points the scripted failure at a path that no scan lists, so the Trash can be listed
            // again in the next scan.
            fixture.failing().fail(testing::FailingFileManager::Operation::contentsOfDirectory, 0,
                                   Location::fromPath("/nowhere"));
            vm.reset();
            QVERIFY(rescanned(vm));
            QVERIFY(!vm.trashNeedsFullDiskAccess());
            QVERIFY(vm.warnings().empty());
        }
    }

    // Warnings get a new identifier in each scan even when the text is the same. A rescan also
    // replaces the earlier line, so there is one warning and not two.
    void equalWarningsAreDistinctLines()
    {
        CleanFixture fixture;
        fixture.build();
        fixture.failTrashListing();
        scanned(fixture, {"trash"});
        CleanerViewModel &vm = *fixture.vm();
        QVERIFY(rescanned(vm));
        QCOMPARE(vm.warnings().size(), std::size_t(1));
        const Uuid first = vm.warnings().front().id;
        QVERIFY(rescanned(vm));
        QVERIFY(vm.warnings().front().id != first);
        QCOMPARE(vm.warnings().front().text, QString("skip files: Permission denied"));
    }

    void cancelDuringTheSnapshotListingPublishesNothing()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.runner().reply(ToolID::tmutil, {"listlocalsnapshots", "/"},
                               testing::FakeCommandRunner::output("Snapshots for disk /:\nx\n"));
        // The listing takes 400 ms, which leaves room to cancel in the middle. The 700 ms wait
        // below then outlasts it, so a late reply would have had its chance to change the model.
        fixture.runner().setDelay(std::chrono::milliseconds(400));
        fixture.enableOnly({"dsstore", "cache"});
        vm.scan();
        // Cancelling before the tool call has begun would test a different case, so the test waits
        // until the runner has been called.
        QVERIFY(fixture.runner().waitForCalls(1));
        // The phase changes only once the listing is back.
        QCOMPARE(vm.phase(), Phase::idle());
        vm.cancel();
        settle(700);
        QCOMPARE(vm.phase(), Phase::idle());
        QVERIFY(vm.snapshots() == SnapshotReport::unavailable("not checked"));
        QVERIFY(vm.results().empty());
        // The ".DS_Store" category works by walking, so zero finished walks shows that no search
        // was completed after the cancel.
        QCOMPARE(fixture.scripted().finishedWalks(), 0);
    }

    void cancelDuringTheScanKeepsWhatWasApplied()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        // The ".DS_Store" search walks the home folder; it waits until released.
        fixture.scripted().hold(fixture.path("").toStdString());
        fixture.enableOnly({"dsstore", "logs"});
        vm.scan();
        // With the search held, only the logs can finish: one of two is applied, and the phase
        // stays at scanning(1, 2) until the cancel.
        QTRY_VERIFY_WITH_TIMEOUT(vm.results().count(CategoryID::logs()) != 0, 10000);
        QCOMPARE(vm.phase(), Phase::scanning(1, 2));
        vm.cancel();
        QCOMPARE(vm.phase(), Phase::idle());
        // The held walk now ends after the cancel. Its late result must be thrown away and must
        // not move the phase out of idle.
        fixture.releaseWalks();
        settle();
        QCOMPARE(vm.phase(), Phase::idle());
        QCOMPARE(vm.results().size(), std::size_t(1));
        QVERIFY(vm.results().count(CategoryID::dsstore()) == 0);
    }

    // An exclusion is a pair of category and key. Leaving out one finding lowers the selected
    // bytes but not the total, and putting it back restores the earlier state completely.
    void exclusionsAreKeptPerCategory()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache", "logs"});
        const std::string editor = keyText(fixture, "Library/Caches/com.example.editor");
        const Finding *finding = findingAt(vm, browser, editor);
        QVERIFY(finding != nullptr);
        // Copied now, so the later comparisons do not depend on the pointer into the results.
        const qint64 bytes = finding->bytes;
        const qint64 total = vm.totalBytes();

        QSignalSpy excludedChanges(&vm, &CleanerViewModel::excludedChanged);
        vm.setKey(editor, browser, false);
        QCOMPARE(excludedChanges.count(), 1);
        QVERIFY(!vm.isIncluded(*findingAt(vm, browser, editor)));
        QVERIFY(vm.isNarrowed(browser));
        // The sample has three caches, so leaving out the editor's leaves two.
        QCOMPARE(vm.includedFindings(browser).size(), std::size_t(2));
        QCOMPARE(vm.selectedBytes(browser), fixture.bytesOf("Library/Caches") - bytes);
        QCOMPARE(vm.selectedBytes(), total - bytes);
        QCOMPARE(vm.totalBytes(), total);

        vm.setKey(editor, browser, true);
        // The whole map must be empty: taking away the last key also removes the category's entry,
        // and no empty set stays behind.
        QVERIFY(vm.excluded().empty());
        QVERIFY(!vm.isNarrowed(browser));

        // A key excluded in another category leaves this one's finding selected, and keys
        // of findings that are not in the result do not narrow it.
        vm.setKey(editor, CategoryID::logs(), false);
        QVERIFY(vm.isIncluded(*findingAt(vm, browser, editor)));
        QVERIFY(!vm.isNarrowed(CategoryID::logs()));
        QCOMPARE(vm.selectedBytes(), total);
    }

    // The overall figures count enabled categories only, while the figure for a single category is
    // still given after it is switched off, since its result is kept. An unknown category counts
    // as 0.
    void totalsFollowTheEnabledCategories()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache", "logs"});
        const qint64 caches = fixture.bytesOf("Library/Caches");
        const qint64 logs = fixture.bytesOf("Library/Logs");
        QCOMPARE(vm.totalBytes(), caches + logs);
        vm.setEnabled(browser, false);
        QCOMPARE(vm.totalBytes(), logs);
        QCOMPARE(vm.selectedBytes(), logs);
        QVERIFY(vm.results().count(browser) != 0);
        QCOMPARE(vm.selectedBytes(browser), caches);
        QCOMPARE(vm.selectedBytes(CategoryID("no.such.category")), qint64(0));
        QCOMPARE(vm.selectedCategories().size(), std::size_t(1));
    }

    void expandingListsChildrenOnce()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache", "trash"});
        // A copy, because the finding is used again after further calls on the model.
        const Finding finding =
            *findingAt(vm, browser, keyText(fixture, "Library/Caches/com.example.browser"));
        QSignalSpy listed(&vm, &CleanerViewModel::expansionsChanged);
        // The first call puts the path in expanding() before it returns, so the second finds the
        // listing under way and does nothing. One entry and one signal prove that.
        vm.expand(finding, *vm.category(browser));
        vm.expand(finding, *vm.category(browser));
        QCOMPARE(vm.expanding().size(), std::size_t(1));
        QCOMPARE(expandedChildren(vm, finding), (QStringList{"Cache", "Code Cache"}));
        QCOMPARE(listed.count(), 1);
        QVERIFY(vm.expanding().empty());
        // Stored: listed again only after the children are forgotten.
        vm.expand(finding, *vm.category(browser));
        QVERIFY(vm.expanding().empty());

        // A file cannot be expanded: nothing is stored, so the next call tries again.
        const Finding &draft = vm.results().at(CategoryID::trash()).findings.front();
        // The helper's wait ends because the failed listing also leaves expanding(); otherwise the
        // file would look as if it were loading forever.
        QCOMPARE(expandedChildren(vm, draft), QStringList());
        QVERIFY(vm.expansions().count(draft.stableKey()) == 0);
        QCOMPARE(listed.count(), 1);
    }

    // Both build folders of a project carry the project's key; each keeps its own children.
    void buildFoldersOfOneProjectListTheirOwnChildren()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        const CategoryID builds = CategoryID::buildFolders();
        scanned(fixture, {"projects.buildFolders"});
        const Finding modules =
            *findingAt(vm, builds, keyText(fixture, "Projects/webapp/node_modules"));
        const Finding dist = *findingAt(vm, builds, keyText(fixture, "Projects/webapp/dist"));
        // The shared key is the point of the test: children stored by stableKey() would make the
        // second folder show the first one's list.
        QCOMPARE(modules.stableKey(), dist.stableKey());

        QCOMPARE(expandedChildren(vm, modules), (QStringList{"react", "lodash"}));
        // Only node_modules has been opened so far; dist must not appear opened along with it.
        QVERIFY(!vm.hasChildren(key(fixture, "Projects/webapp/dist")));
        QCOMPARE(expandedChildren(vm, dist), QStringList{"app.js"});
        const QVariantList shown = vm.childrenOf(key(fixture, "Projects/webapp/dist"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().toMap().value("key").toString(),
                 key(fixture, "Projects/webapp/dist/app.js"));
        // A screen reader hears where the child lies, whatever the finding's display name.
        QCOMPARE(shown.front().toMap().value("pathText").toString(),
                 QString::fromStdString(keyText(fixture, "Projects/webapp/dist/app.js")));

        // Unticking a child narrows only its own folder's plan.
        const CleanCategory &category = *vm.category(builds);
        // Narrowing splits a folder: instead of node_modules as a whole, the plan names the
        // children that remain, here just react. The untouched dist is still planned as one
        // folder.
        vm.setKey(keyText(fixture, "Projects/webapp/node_modules/lodash"), builds, false);
        QVERIFY(vm.isNarrowed(builds));
        std::vector<std::string> planned;
        for (const Location &url : vm.plan(category).urls)
            planned.push_back(url.path());
        QCOMPARE(planned,
                 (std::vector<std::string>{
                     keyText(fixture, "Projects/webapp/node_modules/react"),
                     keyText(fixture, "Projects/webapp/dist"),
                 }));
        // The selected bytes follow the plan, so lodash is missing from the sum and dist counts in
        // full.
        QCOMPARE(vm.selectedBytes(builds),
                 fixture.bytesOf("Projects/webapp/node_modules/react")
                     + fixture.bytesOf("Projects/webapp/dist"));

        // Both listings survive a rescan that finds both folders again.
        QVERIFY(rescanned(vm));
        QCOMPARE(vm.expansions().size(), std::size_t(2));
        QVERIFY(vm.isNarrowed(builds));
    }

    void aListingOutlivesAReset()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache"});
        const Finding finding =
            *findingAt(vm, browser, keyText(fixture, "Library/Caches/com.example.browser"));
        // The hold keeps the listing unfinished, so reset() runs while it is under way.
        fixture.holdWalks();
        vm.expand(finding, *vm.category(browser));
        QCOMPARE(vm.expanding().size(), std::size_t(1));
        vm.reset();
        // reset() empties the pending set but does not stop the listing: its children are still
        // stored once the walk is released.
        QVERIFY(vm.expanding().empty());
        QVERIFY(vm.expansions().empty());
        fixture.releaseWalks();
        QTRY_VERIFY_WITH_TIMEOUT(vm.expansions().count(finding.stableKey()) != 0, 10000);

        // The next completed scan drops them again once their finding is gone.
        fixture.enableOnly({"logs"});
        QVERIFY(rescanned(vm));
        QVERIFY(vm.expansions().empty());
    }

    void aRescanPrunesStaleSelections()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache"});
        const std::string browserKey = keyText(fixture, "Library/Caches/com.example.browser");
        const std::string editorKey = keyText(fixture, "Library/Caches/com.example.editor");
        const std::string pipKey = keyText(fixture, "Library/Caches/pip");
        const Finding browserFinding = *findingAt(vm, browser, browserKey);
        QCOMPARE(expandedChildren(vm, browserFinding).size(), 2);
        const std::string child = browserKey + "/Code Cache";
        // Four exclusions go in, and one may survive the rescan: the child of an expanded finding
        // that is still there. The others belong to a folder about to be deleted, to a finding
        // that was not expanded, and to a path that no scan found.
        vm.setKey(child, browser, false);
        vm.setKey(editorKey, browser, false);
        vm.setKey(pipKey + "/http", browser, false); // a child of a finding never expanded
        vm.setKey("/no/longer/there", CategoryID::logs(), false);

        // Deleted behind the model's back, so that only the rescan can notice it.
        std::filesystem::remove_all(
            fixture.path("Library/Caches/com.example.editor").toStdString());
        QVERIFY(rescanned(vm));

        const CleanerViewModel::Excluded expected{{browser, {child}}};
        QVERIFY(vm.excluded() == expected);
        QCOMPARE(vm.expansions().size(), std::size_t(1));
        QVERIFY(vm.expansions().count(browserKey) != 0);
        // The surviving child alone is enough to keep the category narrowed.
        QVERIFY(vm.isNarrowed(browser));
    }

    void cleanRemovesWhatIsSelected()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache", "logs", "trash", "dsstore"});
        const std::string browserKey = keyText(fixture, "Library/Caches/com.example.browser");
        // The children have to be listed before one is unticked, so that the plan can name the
        // remaining ones in place of the whole folder.
        QCOMPARE(expandedChildren(vm, *findingAt(vm, browser, browserKey)).size(), 2);
        vm.setKey(browserKey + "/Code Cache", browser, false);
        vm.setKey(keyText(fixture, "Library/Caches/com.example.editor"), browser, false);
        // Read before cleaning, because the results it is summed from are gone afterwards.
        const qint64 selected = vm.selectedBytes();
        // A failed first reading makes the freed figure fall back on the summed bytes, so the
        // phase can be compared exactly with `selected` whatever the disk does.
        fixture.queueReadings({std::nullopt});

        QSignalSpy phases(&vm, &CleanerViewModel::phaseChanged);
        vm.clean();
        // The removals start a moment later, on the main thread; the phase is taken at once.
        QCOMPARE(vm.phase(), Phase::cleaning());
        QVERIFY(waitForPhase(vm, Phase::Kind::cleanDone));
        QCOMPARE(vm.phase(), Phase::cleanDone(selected, 0));
        // One change to cleaning and one to cleanDone; no progress is published in between.
        QCOMPARE(phases.count(), 2);

        QVERIFY(!fixture.exists("Library/Caches/com.example.browser/Cache"));
        QVERIFY(fixture.exists("Library/Caches/com.example.browser/Code Cache"));
        QVERIFY(fixture.exists("Library/Caches/com.example.editor"));
        QVERIFY(!fixture.exists("Library/Caches/pip"));
        QVERIFY(!fixture.exists("Library/Logs/com.example.sync"));
        QVERIFY(!fixture.exists(".local/share/Trash/files/old-draft.txt"));
        // A trashed item has a companion file under `info`; leaving it behind would describe
        // something that no longer exists.
        QVERIFY(!fixture.exists(".local/share/Trash/info/old-draft.txt.trashinfo"));
        QVERIFY(!fixture.exists(".DS_Store"));
        QVERIFY(!fixture.exists("Projects/.DS_Store"));

        QVERIFY(vm.results().empty());
        QVERIFY(vm.excluded().empty());
        QVERIFY(vm.expansions().empty());
        QVERIFY(vm.cleanErrorTexts().isEmpty());
        QVERIFY(!vm.hasScanResults());
        // Free space is read before the removals and again after each of the two pauses, which
        // makes three readings.
        QCOMPARE(fixture.pauseDelays(), (QVariantList{qint64(1500), qint64(3500)}));
        QCOMPARE(fixture.readingsTaken(), 3);
        QVERIFY(vm.session().has_value());
        QVERIFY(!vm.session()->spaceAfter.has_value());
        QCOMPARE(vm.session()->estimatedBytes, selected);

        // A new clean needs a new scan.
        vm.clean();
        settle(50);
        QCOMPARE(vm.phase().kind, Phase::Kind::cleanDone);
    }

    void twoCallsInOneTurnStartOneRun()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs"});
        fixture.queueReadings({100, 150, 170});
        QSignalSpy phases(&vm, &CleanerViewModel::phaseChanged);
        QSignalSpy sessions(&vm, &CleanerViewModel::sessionChanged);
        vm.clean();
        // The first call has already set the phase to cleaning, so this one is turned away.
        // Exactly three readings, two pauses and one session show that no second run was started.
        vm.clean();
        QVERIFY(waitForPhase(vm, Phase::Kind::cleanDone));
        settle();
        QCOMPARE(fixture.readingsTaken(), 3);
        QCOMPARE(phases.count(), 2);
        QCOMPARE(sessions.count(), 1);
        QCOMPARE(fixture.pauseDelays(), (QVariantList{qint64(1500), qint64(3500)}));
        // The best later reading is 170, and 170 - 100 gives 70.
        QCOMPARE(vm.phase(), Phase::cleanDone(70, 0));
    }

    void freeSpaceFigures_data()
    {
        QTest::addColumn<std::vector<std::optional<qint64>>>("readings");
        // -1: the summed bytes of what was removed.
        QTest::addColumn<qint64>("freed");
        // An empty optional stands for a reading that failed.
        const std::optional<qint64> fails;
        QTest::newRow("both later readings grow")
            << std::vector<std::optional<qint64>>{100, 150, 170} << qint64(70);
        // The larger later reading is taken, 150 and not the last 140, so 150 - 100 gives 50.
        QTest::newRow("the last reading is lower")
            << std::vector<std::optional<qint64>>{100, 150, 140} << qint64(50);
        QTest::newRow("both later readings fail")
            << std::vector<std::optional<qint64>>{100, fails, fails} << qint64(-1);
        // When the first later reading is missing, a 0 counts as no reading, and the figure falls
        // back on the removed bytes instead of becoming 0 - 100 = -100.
        QTest::newRow("the first later fails, the last shows none")
            << std::vector<std::optional<qint64>>{100, fails, 0} << qint64(-1);
        QTest::newRow("the first later fails, the last shows some")
            << std::vector<std::optional<qint64>>{100, fails, 130} << qint64(30);
        // Other programs may fill the disk meanwhile, so the figure may be negative: the larger of
        // 80 and 60, less 100, gives -20. It is not cut off at 0.
        QTest::newRow("the space shrank")
            << std::vector<std::optional<qint64>>{100, 80, 60} << qint64(-20);
        QTest::newRow("the first reading fails")
            << std::vector<std::optional<qint64>>{fails, 150, 170} << qint64(-1);
    }
    void freeSpaceFigures()
    {
        QFETCH(std::vector<std::optional<qint64>>, readings);
        QFETCH(qint64, freed);
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs"});
        // Must be above zero and is read before the clean, since it is the expected figure in the
        // rows that fall back.
        const qint64 removed = vm.selectedBytes();
        QVERIFY(removed > 0);
        fixture.queueReadings(readings);
        cleaned(fixture);
        QCOMPARE(vm.phase(), Phase::cleanDone(freed == -1 ? removed : freed, 0));
        // spaceAfter is set only when the figure was really measured, so it is empty in every row
        // marked -1.
        QCOMPARE(vm.session()->spaceAfter.has_value(), freed != -1);
    }

    // The picked folder may lie on another volume than the home folder.
    void freeSpaceIsMeasuredWhereTheRunRemoves_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<QString>("root");
        QTest::newRow("the home folder") << false << QString();
        QTest::newRow("a picked folder") << true << "Projects";
    }
    void freeSpaceIsMeasuredWhereTheRunRemoves()
    {
        QFETCH(bool, store);
        QFETCH(QString, root);
        CleanFixture fixture;
        fixture.setProperty("storeBuild", store);
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.enableOnly({"dsstore"});
        if (store) {
            vm.scan();
            // The scan is waiting for the panel, so the answer is the action that leads to
            // scanDone.
            QVERIFY(reaches(vm, Phase::Kind::scanDone, [&] { fixture.answerPanel(root); }));
        } else {
            QVERIFY(rescanned(vm));
        }
        cleaned(fixture);
        // All three readings must ask about the same folder; mixing two volumes would make their
        // difference meaningless. An empty root gives the home folder.
        QCOMPARE(fixture.measuredFolders(), QStringList(3, fixture.path(root)));
    }

    // Archives are moved to the Trash and not deleted, so they free nothing yet. They go into the
    // second figure of cleanDone and into trashPendingBytes, and the first figure holds only the
    // logs.
    void trashedBytesAreCountedApart()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs", "xcode.archives"});
        const qint64 logs = vm.selectedBytes(CategoryID::logs());
        const qint64 archives = vm.selectedBytes(CategoryID::xcodeArchives());
        QVERIFY(archives > 0);
        fixture.queueReadings({std::nullopt});
        cleaned(fixture);
        QCOMPARE(vm.phase(), Phase::cleanDone(logs, archives));
        QCOMPARE(vm.session()->trashPendingBytes, archives);
        QVERIFY(!fixture.exists("Library/Developer/Xcode/Archives/2024-05-01"));
        // The folder turns up in the Trash under its own name, which tells a move from a deletion.
        QVERIFY(fixture.exists(".local/share/Trash/files/2024-05-01"));
    }

    void removalFailuresBecomeErrorLines()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs", "cache"});
        // Set after the scan, so the folder is found and selected and only its removal fails.
        fixture.failRemoving("Library/Logs/com.example.sync");
        cleaned(fixture);
        QCOMPARE(vm.cleanErrorTexts(), QStringList{"com.example.sync: Permission denied"});
        QVERIFY(fixture.exists("Library/Logs/com.example.sync"));
        // One failure stops neither the rest of its own category nor the next category.
        QVERIFY(!fixture.exists("Library/Logs/DiagnosticReports"));
        QVERIFY(!fixture.exists("Library/Caches/pip"));
    }

    void vendorItems_data()
    {
        // Kinds 0 to 4 follow the order of the rows: success, failure without text, failure with
        // text, time-out, and no tool at all.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        const QString name = QStringLiteral("iOS 17.2: ");
        QTest::newRow("removed") << 0 << QString();
        // The tool gave no text, so the line consists of the name and the separator alone; the
        // failure still has to be listed.
        QTest::newRow("exit 1, nothing on standard error") << 1 << name;
        QTest::newRow("exit 1 with a message") << 2 << name + "runtime is busy\n";
        QTest::newRow("timed out") << 3 << name + "still deleting";
        QTest::newRow("no tool") << 4 << name + "executableNotFound(BrimvaleCore.ToolID.xcrun)";
    }
    void vendorItems()
    {
        QFETCH(int, kind);
        QFETCH(QString, line);
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.offerRuntime(7'000'000'000);
        scanned(fixture, {"simulator.runtimes"});
        const CategoryResult &result = vm.results().at(CategoryID::simulatorRuntimes());
        QCOMPARE(result.findings.size(), std::size_t(1));
        QCOMPARE(result.findings.front().displayName, std::string("iOS 17.2"));
        QCOMPARE(vm.selectedBytes(), qint64(7'000'000'000));

        // The exact argument list. The fake runner answers only what was registered, so a change
        // in the command makes the call fail here.
        const std::vector<std::string> remove{"simctl", "runtime", "delete",
                                              CleanFixture::runtimeID.toStdString()};
        ProcessResult reply = testing::FakeCommandRunner::output("", kind == 0 ? 0 : 1, "");
        if (kind == 2)
            reply.stderr = "runtime is busy\n";
        if (kind == 3) {
            reply.exitCode = 15;
            reply.timedOut = true;
            reply.stderr = "still deleting";
        }
        // For kind 4 no reply is registered, and the runner reports the tool as not found.
        if (kind != 4)
            fixture.runner().reply(ToolID::xcrun, remove, reply);
        fixture.queueReadings({std::nullopt});
        cleaned(fixture);

        const auto calls = fixture.runner().calls();
        QVERIFY(calls.back().arguments == remove);
        // A deletion gets 300 seconds, ten times the limit of the snapshot listing, because
        // removing a runtime of this size can take long.
        QCOMPARE(calls.back().timeout, 300.0);
        QVERIFY(!calls.back().workingDirectory);
        // No folder is measured for a runtime: the 7'000'000'000 bytes come from the tool's own
        // listing, and they count only when the deletion succeeded.
        QCOMPARE(vm.phase(), Phase::cleanDone(kind == 0 ? 7'000'000'000 : 0, 0));
        QCOMPARE(vm.cleanErrorTexts(), line.isEmpty() ? QStringList() : QStringList{line});
    }

    // The identifier becomes an argument of the tool, where a word or an option would
    // reach every runtime or none.
    void identifiersThatAreNoUuidLaunchNothing_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::newRow("all") << "all";
        QTest::newRow("unavailable") << "unavailable";
        QTest::newRow("an option") << "--help";
        // Braced and unhyphenated spellings name the same identifier, yet they are turned away as
        // well: only the plain hyphenated form is passed on.
        QTest::newRow("braced") << "{" + CleanFixture::runtimeID + "}";
        QTest::newRow("without hyphens") << QString(CleanFixture::runtimeID).remove(u'-');
    }
    void identifiersThatAreNoUuidLaunchNothing()
    {
        QFETCH(QString, identifier);
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.offerRuntime(7'000'000'000, identifier);
        scanned(fixture, {"simulator.runtimes"});
        // The finding is still listed and selected; its identifier is checked only when the run is
        // about to launch the tool.
        QCOMPARE(vm.selectedBytes(), qint64(7'000'000'000));
        const std::size_t listings = fixture.runner().calls().size();
        fixture.queueReadings({std::nullopt});
        cleaned(fixture);
        // The number of calls stays at what the scan made, so the tool was not started, not even
        // to be refused.
        QCOMPARE(fixture.runner().calls().size(), listings);
        QCOMPARE(vm.cleanErrorTexts(),
                 QStringList{"iOS 17.2: "
                             + L10n::text(QStringLiteral("developer.error.invalidIdentifier"))});
        QCOMPARE(vm.phase(), Phase::cleanDone(0, 0));
    }

    // Goes through the ways in which clean() has nothing to do: no scan yet, everything excluded,
    // and an empty result. In these the phase must not change, and with everything excluded not
    // even the free space is read.
    void cleanStartsOnlyWithSomethingToRemove()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        vm.clean();
        settle(50);
        QCOMPARE(vm.phase(), Phase::idle());

        // Every finding excluded: every plan is empty.
        scanned(fixture, {"logs"});
        for (const Finding &finding : vm.results().at(CategoryID::logs()).findings)
            vm.setKey(finding.stableKey(), finding.categoryID, false);
        vm.clean();
        settle(50);
        QCOMPARE(vm.phase(), Phase::scanDone());
        QCOMPARE(fixture.readingsTaken(), 0);

        // A scan that found nothing.
        scanned(fixture, {"claude.jobs"});
        QVERIFY(!vm.hasScanResults());
        vm.clean();
        settle(50);
        QCOMPARE(vm.phase(), Phase::scanDone());

        // A category enabled after the scan has no result and adds nothing.
        vm.includeEverything(CategoryID::logs());
        scanned(fixture, {"logs"});
        // Enabled, but without a result there is no plan for it, which is why its folder must
        // survive the run.
        vm.setEnabled(CategoryID::npmCache(), true);
        cleaned(fixture);
        QVERIFY(fixture.exists(".npm/_cacache"));
        QVERIFY(!fixture.exists("Library/Logs/com.example.sync"));
    }

    void vanishedPathsAreSkippedQuietly()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs"});
        // The whole folder disappears between scan and clean, so every planned path is missing by
        // then.
        std::filesystem::remove_all(fixture.path("Library/Logs").toStdString());
        fixture.queueReadings({std::nullopt});
        cleaned(fixture);
        // Nothing was removed by this run, so both figures are 0 and not the bytes the scan had
        // found. A missing path is no error, since the goal is already met.
        QCOMPARE(vm.phase(), Phase::cleanDone(0, 0));
        QVERIFY(vm.cleanErrorTexts().isEmpty());
    }

    void cancelDuringARemovalStopsLaterPlans()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"cache", "logs"});
        // The remover measures each folder before it removes it; that walk waits.
        fixture.holdWalks();
        vm.clean();
        // The first reading is taken just before the first plan goes to the remover.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.readingsTaken(), 1, 10000);
        vm.cancel();
        QCOMPARE(vm.phase(), Phase::idle());
        fixture.releaseWalks();
        // A removal already handed over runs to its end after the cancel; the caches therefore
        // disappear, while the logs, whose plan comes next, stay.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.exists("Library/Caches/pip"), 10000);
        settle();
        QVERIFY(fixture.exists("Library/Logs/com.example.sync"));
        QCOMPARE(vm.phase(), Phase::idle());
        // A cancelled run keeps the results, stores no session and takes no pause, since there are
        // no freed bytes to measure.
        QCOMPARE(vm.results().size(), std::size_t(2));
        QVERIFY(!vm.session().has_value());
        QVERIFY(vm.cleanErrorTexts().isEmpty());
        QVERIFY(fixture.pauseDelays().isEmpty());
    }

    void cancelDuringAToolRunEndsIt()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.offerRuntime(7'000'000'000);
        scanned(fixture, {"simulator.runtimes", "logs"});
        fixture.runner().reply(
            ToolID::xcrun, {"simctl", "runtime", "delete", CleanFixture::runtimeID.toStdString()},
            testing::FakeCommandRunner::output(""));
        // Set after the scan so that only the deletion is slow. The 500 ms wait below is far
        // shorter than the 5 seconds, so the cancel has to end the call and not wait for it.
        fixture.runner().setDelay(std::chrono::seconds(5));
        const std::size_t before = fixture.runner().calls().size();
        vm.clean();
        // One more call than before means that the tool run has been reached; a cancel before that
        // would stop the run at another step.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.runner().calls().size() > before, 10000);
        vm.cancel();
        settle(500);
        QCOMPARE(vm.phase(), Phase::idle());
        // Stopped before it could start: no error line for it.
        QVERIFY(vm.cleanErrorTexts().isEmpty());
        QVERIFY(!vm.session().has_value());
        // The logs come first and are gone; the findings stay listed all the same.
        QVERIFY(!fixture.exists("Library/Logs/com.example.sync"));
        QCOMPARE(vm.results().size(), std::size_t(2));
    }

    // A clean run stopped while it waits for the volume to settle publishes nothing either,
    // so that a scan started meanwhile keeps its own state.
    void cancelDuringTheSettlingPausesPublishesNothing()
    {
        CleanFixture fixture;
        // Pauses now stay pending until firePause() is called, so a test can act at an exact point
        // between two readings.
        fixture.setProperty("holdPauses", true);
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"logs"});
        vm.clean();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.pendingPauses(), 1, 10000);
        vm.cancel();
        // The pause can still fire after the cancel; the run behind it has to notice that it is
        // over and must not ask for the second pause.
        QVERIFY(fixture.firePause());
        QCOMPARE(fixture.pendingPauses(), 0);
        QCOMPARE(vm.phase(), Phase::idle());
        QVERIFY(!vm.session().has_value());
        QCOMPARE(vm.results().size(), std::size_t(1));

        scanned(fixture, {"cache"});
        vm.clean();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.pendingPauses(), 1, 10000);
        QVERIFY(fixture.firePause());
        // Firing the first pause leads to the second reading and leaves the second pause pending.
        QCOMPARE(fixture.pendingPauses(), 1);
        // A new scan while the run waits for its last reading.
        fixture.enableOnly({"dsstore"});
        // This scan takes over while the old run is still waiting. When the pause fires next, the
        // old run must not replace scanDone with cleanDone, clear the new results or store a
        // session.
        QVERIFY(rescanned(vm));
        QVERIFY(fixture.firePause());
        settle(50);
        QCOMPARE(vm.phase(), Phase::scanDone());
        QCOMPARE(vm.results().size(), std::size_t(1));
        QVERIFY(vm.results().count(CategoryID::dsstore()) != 0);
        QVERIFY(!vm.session().has_value());
    }

    void resetForgetsTheScanButNotTheChoices()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.failTrashListing();
        scanned(fixture, {"cache", "trash"});
        vm.setKey(keyText(fixture, "Library/Caches/pip"), browser, false);
        // Copied before the reset, so the comparison below is not made with the changed value.
        const std::set<CategoryID> enabled = vm.enabled();
        const SnapshotReport snapshots = vm.snapshots();
        vm.reset();
        QCOMPARE(vm.phase(), Phase::idle());
        QVERIFY(vm.results().empty());
        QVERIFY(vm.excluded().empty());
        QVERIFY(vm.warnings().empty());
        QVERIFY(!vm.trashNeedsFullDiskAccess());
        // The enabled categories and the snapshot report outlast a reset; results, exclusions and
        // warnings do not.
        QVERIFY(vm.enabled() == enabled);
        QVERIFY(vm.snapshots() == snapshots);
    }

    void storeBuildAsksForAFolderUntilReset()
    {
        CleanFixture fixture;
        fixture.setProperty("storeBuild", true);
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.enableOnly({"dsstore", "logs"});
        vm.scan();
        // The panel is asked for within scan() itself, so the request can be counted straight
        // away.
        QCOMPARE(fixture.panelRequests(), 1);
        // A reference into the list of requests, used only before the next scan adds another one.
        const FolderPicker::Request &request = fixture.picker().requests.front();
        QCOMPARE(request.message, L10n::text("clean.panel.message"));
        QCOMPARE(request.prompt, L10n::text("clean.panel.prompt"));
        QCOMPARE(request.startFolder, QUrl::fromLocalFile(fixture.path("")));
        fixture.declinePanel();
        settle(100);
        // Declining gives up the scan: the phase stays idle, no folder is remembered, and the next
        // scan asks again.
        QCOMPARE(vm.phase(), Phase::idle());
        QVERIFY(!vm.folderAccess().url());

        vm.scan();
        QCOMPARE(fixture.panelRequests(), 2);
        QVERIFY(reaches(vm, Phase::Kind::scanDone, [&] { fixture.answerPanel("Projects"); }));
        // Access to the folder is started once, when it is picked, and stays open for the later
        // scan and clean.
        QCOMPARE(fixture.folderAccess().calls, QStringList{"start " + fixture.path("Projects")});
        // Only what lies in the picked folder is found.
        const CategoryResult &found = vm.results().at(CategoryID::dsstore());
        QCOMPARE(found.findings.size(), std::size_t(1));
        QCOMPARE(found.findings.front().url.path(), keyText(fixture, "Projects/.DS_Store"));
        // The logs lie outside the picked folder. They still get a result, but an empty one.
        QVERIFY(vm.results().at(CategoryID::logs()).isEmpty());

        QVERIFY(rescanned(vm));
        // No new request: the folder picked earlier is used again until the model is reset.
        QCOMPARE(fixture.panelRequests(), 2);
        cleaned(fixture);
        QVERIFY(!fixture.exists("Projects/.DS_Store"));
        // The file in the home folder lies outside the picked one and must survive.
        QVERIFY(fixture.exists(".DS_Store"));

        vm.reset();
        // Starting and stopping access come in pairs. After the stop the folder is forgotten, so
        // the next scan has to ask a third time.
        QCOMPARE(fixture.folderAccess().calls.last(), "stop " + fixture.path("Projects"));
        vm.scan();
        QCOMPARE(fixture.panelRequests(), 3);
    }

    void groupButtonsAndSelectAll()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        // The safe categories of a group: all on after one press when one was off, then
        // all off; the other risks keep their state.
        fixture.enableOnly({"xcode.derivedData", "xcode.deviceSupport"});
        QSignalSpy changes(&vm, &CleanerViewModel::enabledChanged);
        // Derived data is on and CocoaPods is off, so the group is not fully on and the press
        // turns the missing safe ones on.
        vm.toggleSafe(CategoryGroup::appleDev);
        QCOMPARE(changes.count(), 2);
        QVERIFY(vm.enabled().count(CategoryID::cocoapods()) != 0);
        QVERIFY(vm.enabled().count(CategoryID::derivedData()) != 0);
        vm.toggleSafe(CategoryGroup::appleDev);
        // Only device support is left: it is not among the safe ones, so neither press touched it.
        QVERIFY(vm.enabled() == std::set<CategoryID>{CategoryID::deviceSupport()});
        QVERIFY(!vm.groupHasSafeCategories(rawValue(CategoryGroup::projects)));

        scanned(fixture, {"cache"});
        const std::string browserKey = keyText(fixture, "Library/Caches/com.example.browser");
        QCOMPARE(expandedChildren(vm, *findingAt(vm, browser, browserKey)).size(), 2);
        vm.setKey(browserKey + "/Cache", browser, false);
        // Children do not count: every finding is included, so the press excludes them all.
        vm.toggleAllFindings(browser);
        QCOMPARE(vm.includedFindings(browser).size(), std::size_t(0));
        QCOMPARE(vm.selectedBytes(browser), qint64(0));
        vm.toggleAllFindings(browser);
        // The second press clears the child's exclusion too, so the category is whole again and
        // its bytes match the folder.
        QVERIFY(vm.excluded().empty());
        QCOMPARE(vm.selectedBytes(browser), fixture.bytesOf("Library/Caches"));
    }

    void categoryRows()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        // Fetches the row again each time, because the returned map is a snapshot and does not
        // follow later changes of the model.
        const auto row = [&](const char *id) {
            return vm.categoryRowState(id);
        };
        fixture.enableOnly({"cache", "dsstore", "claude.jobs", "simulator.runtimes"});
        // A dash stands for a row without a figure, either not scanned or disabled; an ellipsis
        // stands for one still being scanned.
        QCOMPARE(row("cache").value("sizeText").toString(), QString("\u2014"));
        QVERIFY(!row("cache").value("hasStatus").toBool());

        // Holds only the ".DS_Store" search, so the test can look at a finished row and an
        // unfinished one during the same scan.
        fixture.scripted().hold(fixture.path("").toStdString());
        vm.scan();
        QTRY_VERIFY_WITH_TIMEOUT(vm.results().count(browser) != 0, 10000);
        QVERIFY(vm.phase().kind == Phase::Kind::scanning);
        QCOMPARE(row("dsstore").value("sizeText").toString(), QString("\u2026"));
        QCOMPARE(row("dsstore").value("statusText").toString(), L10n::text("clean.card.scanning"));
        QVERIFY(row("dsstore").value("disabled").toBool());
        // The caches already have their result, but details stay closed until the whole scan is
        // over.
        QVERIFY(!row("cache").value("canOpenDetail").toBool());
        QCOMPARE(row("logs").value("sizeText").toString(), QString("\u2014"));
        fixture.releaseWalks();
        QVERIFY(waitForPhase(vm, Phase::Kind::scanDone));

        const qint64 caches = fixture.bytesOf("Library/Caches");
        QCOMPARE(row("cache").value("sizeText").toString(), vm.byteText(double(caches)));
        QCOMPARE(row("cache").value("statusText").toString(),
                 L10n::format("clean.card.found", {qint64(3)}));
        QCOMPARE(row("cache").value("sizeColor").value<QColor>(), SizeColorScale::color(caches));
        QVERIFY(row("cache").value("canOpenDetail").toBool());
        QCOMPARE(row("claude.jobs").value("statusText").toString(),
                 L10n::text("clean.card.noFiles"));
        QCOMPARE(row("claude.jobs").value("statusColor").value<QColor>(), DS::accentGreen());
        QVERIFY(!row("claude.jobs").value("canOpenDetail").toBool());
        // A tool that could not run is shown as unavailable with its reason, in another colour
        // than an empty result, so that "nothing found" and "could not look" stay apart.
        QCOMPARE(row("simulator.runtimes").value("statusText").toString(),
                 L10n::format(
                     "clean.card.unavailable",
                     {QString("simctl failed: executableNotFound(BrimvaleCore.ToolID.xcrun)")}));
        QCOMPARE(row("simulator.runtimes").value("statusColor").value<QColor>(),
                 SystemColors::orange());

        // Narrowed: the selected bytes, coloured by the total found.
        const std::string pip = keyText(fixture, "Library/Caches/pip");
        vm.setKey(pip, browser, false);
        QCOMPARE(row("cache").value("sizeText").toString(),
                 vm.byteText(double(vm.selectedBytes(browser))));
        // Two of the three caches are still selected.
        QCOMPARE(row("cache").value("statusText").toString(),
                 L10n::format("clean.row.partial", {qint64(2), qint64(3)}));
        QCOMPARE(row("cache").value("sizeColor").value<QColor>(), SizeColorScale::color(caches));

        // Disabled after the scan: no figure, but the findings can still be reviewed.
        vm.setEnabled(browser, false);
        QCOMPARE(row("cache").value("sizeText").toString(), QString("\u2014"));
        QVERIFY(!row("cache").value("hasStatus").toBool());
        QVERIFY(row("cache").value("canOpenDetail").toBool());
        QCOMPARE(row("cache").value("sizeColor").value<QColor>(), DS::darkSecondary());
        // The group's sum takes in what was found, whether or not it is enabled or excluded: the
        // disabled caches count in full, together with both ".DS_Store" files.
        QCOMPARE(vm.groupBytes(rawValue(CategoryGroup::system)),
                 caches + fixture.bytesOf("Projects/.DS_Store") + fixture.bytesOf(".DS_Store"));
    }

    // Through what the detail sheet calls: a child unchecked stays, whatever bytes its name
    // holds, and its siblings go; a finding with such a name lists its children.
    void anUncheckedChildOfAnyNameStays_data()
    {
        QTest::addColumn<int>("row");
        // The table holds an index and not the name, because a name with arbitrary bytes might not
        // survive the conversion to QString.
        for (std::size_t i = 0; i < test::oddNames().size(); ++i)
            QTest::newRow(test::oddNames()[i].label) << static_cast<int>(i);
    }
    void anUncheckedChildOfAnyNameStays()
    {
        QFETCH(int, row);
        const test::OddName &odd = test::oddNames()[static_cast<std::size_t>(row)];
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        const std::string home = fixture.home().home() + "/";
        const std::string app = "Library/Caches/app";
        // The odd name is used twice: for a child inside `app`, and as the end of this finding's
        // own folder name.
        const std::string box = "Library/Caches/box" + odd.name;
        std::vector<std::string> others{"junk", "junk2"};
        // Some names come with a neighbour, a second name that must be treated as a different
        // file; where there is none, only the plain siblings are used.
        if (!odd.neighbour.empty())
            others.push_back(odd.neighbour);
        fixture.home().writeFile(app + "/" + odd.name, 4096);
        for (const std::string &other : others)
            fixture.home().writeFile(app + "/" + other, 4096);
        fixture.home().writeFile(box + "/inner", 4096);
        scanned(fixture, {"cache"});

        const QString cache = QStringLiteral("cache");
        // The row the user picks, known here from the model's own findings.
        const auto rowOf = [&](const std::string &relative) {
            const std::vector<Finding> &found = vm.results().at(browser).findings;
            for (std::size_t i = 0; i < found.size(); ++i) {
                // Compared as bytes, so the row is found even if the name cannot be shown as text.
                if (found[i].url.path() == home + relative)
                    return static_cast<int>(i);
            }
            // No such row; callers check for it before they use the index.
            return -1;
        };
        // As a row does when it is opened.
        const auto opened = [&](int index) {
            const QString pathKey = vm.findingAt(cache, index).value("pathKey").toString();
            vm.expandFinding(cache, index);
            const bool done = QTest::qWaitFor([&] { return !vm.isExpanding(pathKey); }, 10000);
            // An empty list stands both for a wait that ran out and for a finding without
            // children, and the size checks below fail on either.
            return done && vm.hasChildren(pathKey) ? vm.childrenOf(pathKey) : QVariantList();
        };

        const int appRow = rowOf(app);
        QVERIFY(appRow >= 0);
        const QVariantList children = opened(appRow);
        // The siblings plus the odd name itself. A child dropped, or two merged under one key,
        // gives another number.
        QCOMPARE(children.size(), static_cast<qsizetype>(others.size() + 1));
        const std::string kept = home + app + "/" + odd.name;
        const std::vector<ExpandedChild> &listed = vm.expansions().at(home + app);
        const auto keptAt = std::find_if(listed.begin(), listed.end(),
                                         [&](const ExpandedChild &c) { return c.id() == kept; });
        QVERIFY(keptAt != listed.end());
        // childrenOf() and expansions() list the children in the same order, so the position found
        // by bytes also gives the key the sheet would use.
        const QString keptKey =
            children.at(keptAt - listed.begin()).toMap().value("key").toString();
        vm.setKeyIncluded(keptKey, cache, false);
        for (const QVariant &child : children) {
            const QString key = child.toMap().value("key").toString();
            // Exactly the unticked child may be excluded. If two names led to the same key, a
            // sibling would be reported as excluded too.
            QCOMPARE(vm.isKeyExcluded(cache, key), key == keptKey);
        }

        const int boxRow = rowOf(box);
        QVERIFY(boxRow >= 0);
        // Read before cleaning, which drops the stored children; the comparison follows after the
        // run.
        const QVariantList inBox = opened(boxRow);

        cleaned(fixture);
        // Checked on disk with the raw bytes, so the result does not depend on the keys being
        // tested.
        QVERIFY(std::filesystem::exists(kept));
        for (const std::string &other : others)
            QVERIFY2(!std::filesystem::exists(home + app + "/" + other), other.c_str());
        // Nothing in the box was unticked, so its folder is removed as a whole, odd name included.
        QVERIFY(!std::filesystem::exists(home + box));
        QCOMPARE(inBox.size(), 1);
        QCOMPARE(inBox.front().toMap().value("name").toString(), QStringLiteral("inner"));
    }

    void findingsAsTheSheetShowsThem()
    {
        CleanFixture fixture;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        scanned(fixture, {"projects.buildFolders", "xcode.derivedData"});
        QCOMPARE(vm.findingCount("projects.buildFolders"), 2);
        const QVariantMap first = vm.findingAt("projects.buildFolders", 0);
        // The project's name comes first, because `node_modules` alone would not tell one project
        // from another.
        QCOMPARE(first.value("name").toString(), QString("webapp/node_modules"));
        QVERIFY(first.value("hasDetail").toBool());
        // A build folder's key is its project folder.
        QCOMPARE(first.value("key").toString(), key(fixture, "Projects/webapp"));
        QVERIFY(vm.canExpandFinding("projects.buildFolders", 0));
        // Only rows 0 and 1 exist; an index past the end answers no instead of reading outside the
        // list.
        QVERIFY(!vm.canExpandFinding("projects.buildFolders", 7));

        const QVariantMap derived = vm.findingAt("xcode.derivedData", 0);
        // The folder that contains the finding is given, so a sheet can say where it lies without
        // repeating its name.
        QCOMPARE(derived.value("parentPath").toString(), key(fixture, "Library/Developer/Xcode"));
        QVERIFY(!derived.value("hasDetail").toBool());

        vm.setFindingIncluded("projects.buildFolders", 0, false);
        // Both build folders of the project share its key and switch together.
        QVERIFY(!vm.isFindingIncluded("projects.buildFolders", 1));
        QCOMPARE(vm.includedCount("projects.buildFolders"), 0);

        vm.reveal(key(fixture, "Projects/webapp"));
        QCOMPARE(fixture.revealed(), QStringList{key(fixture, "Projects/webapp")});
        vm.openSettings(
            QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
        vm.openSettings(
            QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
        // The same address is opened again on a second request; repeated presses are not merged.
        QCOMPARE(fixture.openedUrls().size(), 2);
    }
};

// Runs without a GUI application: the model and its colours are used here without a window.
QTEST_GUILESS_MAIN(CleanerViewModelTest)

#include "CleanerViewModelTest.moc"
