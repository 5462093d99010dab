#include "ui/admin/AdminViewModel.h"

#include "core/process/PrivilegedInventory.h"
#include "support/ui/FakePkexec.h"
#include "support/ui/FakeScriptRunner.h"
#include "support/ui/OddNames.h"
#include "support/ui/RecordingFileRevealer.h"
#include "ui/admin/PkexecScriptRunner.h"
#include "ui/style/SizeColorScale.h"
#include "ui/style/SystemColors.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

using namespace brimvale;
using test::FakeScriptRunner;

namespace {

// What du prints for the two roots, in no particular order.
const std::string listing = "12\t/Library/Caches/small\n"
                            "2048\t/Library/Logs/DiagnosticReports\n"
                            "900\t/Library/Caches/com.example.cache\n";

// The NUL-separated pieces of a file.
std::vector<std::string> piecesOf(const std::string &file)
{
    QFile in(QString::fromStdString(file));
    // A file that cannot be opened reads as empty and gives no pieces, so the caller's comparison
    // fails.
    const std::string text =
        in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Only text ended by a NUL counts: `a`, NUL, `b`, NUL gives two pieces, while a last `b`
    // without its NUL is dropped. Newlines stay inside their piece, and an empty piece is kept.
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        pieces.push_back(text.substr(start, end - start));
    return pieces;
}

void writeExecutable(const std::string &path, const std::string &text)
{
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before anything can run it.
    std::ofstream(path) << text;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Built by the inventory itself, so the tests check that the model asks for this command over all
// allowed roots, not how the command is worded.
std::string listCommand()
{
    return PrivilegedInventory::listRecordsCommand(PrivilegedInventory::allowedRoots());
}

struct Fixture
{
    Fixture() { model = std::make_unique<AdminViewModel>(runner, revealer); }
    ~Fixture()
    {
        // The release has to come first: destroying the model waits for a running script to end,
        // so a run still held by a test that stopped early would block here for good.
        runner.release();
        model.reset();
    }

    // Returns at once when nothing is running, so true does not prove that a run took place; tests
    // also check the commands or the entries.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !model->isRunning(); }, 10000);
    }
    // The outcome is queued before the scan that consumes it. True means only that the run ended,
    // not that any line was accepted.
    bool listed(const std::string &output)
    {
        runner.queue(FakeScriptRunner::output(output));
        model->scan();
        return settled();
    }
    // Keeps the model's order, so comparing with this list checks the sorting too.
    QStringList paths() const
    {
        QStringList out;
        for (const PrivilegedEntry &entry : model->entries())
            out << QString::fromStdString(entry.url.path());
        return out;
    }

    // The model is made with references to the runner and the revealer, so it is declared after
    // them and goes before them.
    FakeScriptRunner runner;
    test::RecordingFileRevealer revealer;
    std::unique_ptr<AdminViewModel> model;
};

} // namespace

class AdminViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty()
    {
        Fixture f;
        QVERIFY(f.model->entries().empty());
        QVERIFY(f.model->selection().empty());
        QVERIFY(!f.model->isRunning());
        QVERIFY(!f.model->hasScanned());
        QVERIFY(!f.model->lastError());
        QCOMPARE(f.model->totalBytes(), 0);
    }

    void listingRunsTheInventoryCommand()
    {
        Fixture f;
        // Held so that the checks before release() see the run under way; without it they would
        // depend on timing.
        f.runner.hold();
        f.runner.queue(FakeScriptRunner::output(listing));
        f.model->scan();
        QVERIFY(f.model->isRunning());
        QVERIFY(!f.model->hasScanned());
        f.runner.release();
        QVERIFY(f.settled());
        QCOMPARE(f.runner.commands(), std::vector<std::string>{listCommand()});
        // Largest first, though the output gave 12, 2048 and 900 in that order.
        QCOMPARE(f.paths(),
                 (QStringList{"/Library/Logs/DiagnosticReports",
                              "/Library/Caches/com.example.cache", "/Library/Caches/small"}));
        // The listing counts in KiB and the model in bytes: 2048 becomes 2,097,152. The size text
        // below uses decimal megabytes, hence 2.1 MB and not 2.0.
        QCOMPARE(f.model->entries().front().bytes, 2048 * 1024);
        QVERIFY(f.model->hasScanned());
        QCOMPARE(f.model->totalBytes(), (2048 + 900 + 12) * 1024);

        const QVariantMap first = f.model->entryItems().front().toMap();
        QCOMPARE(first.value("name").toString(), QStringLiteral("DiagnosticReports"));
        QCOMPARE(first.value("folder").toString(), QStringLiteral("/Library/Logs"));
        QCOMPARE(first.value("size").toString(), QStringLiteral("2.1 MB"));
    }

    void aNewListingReplacesTheOldOneAndItsSelection()
    {
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        QCOMPARE(f.model->selection().size(), 1);
        f.runner.hold();
        f.runner.queue(FakeScriptRunner::output("5\t/Library/Caches/new\n"));
        f.model->scan();
        // The old list stays on screen until the new one arrives.
        QCOMPARE(f.paths().size(), 3);
        f.runner.release();
        QVERIFY(f.settled());
        QCOMPARE(f.paths(), QStringList{"/Library/Caches/new"});
        // A selection that outlived its list would hold a path that no row shows any more.
        QVERIFY(f.model->selection().empty());
    }

    // None of the three lines has a number, a tab and a path, so all are skipped; the run still
    // counts as a scan.
    void aListingWithoutUsableLinesIsEmpty()
    {
        Fixture f;
        QSignalSpy scanned(f.model.get(), &AdminViewModel::hasScannedChanged);
        QVERIFY(f.listed("du: cannot read\n\nnot a line\n"));
        QVERIFY(f.model->entries().empty());
        QVERIFY(f.model->hasScanned());
        QCOMPARE(scanned.count(), 1);
        QVERIFY(f.listed(""));
        // hasScanned was already true, so the second listing must not signal a change again.
        QCOMPARE(scanned.count(), 1);
    }

    // A cancelled outcome ends the run but leaves list, selection and error as they were, for a
    // listing and for a removal alike.
    void aDismissedPromptChangesNothing()
    {
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        f.runner.queue(FakeScriptRunner::cancelled());
        f.model->scan();
        QVERIFY(f.settled());
        QVERIFY(!f.model->lastError());
        QCOMPARE(f.paths().size(), 3);
        QCOMPARE(f.model->selection().size(), 1);

        // A dismissal with a message is still no failure.
        AdministratorScriptOutcome dismissed = FakeScriptRunner::cancelled();
        dismissed.message = "Request dismissed";
        f.runner.queue(dismissed);
        f.model->removeSelected();
        QVERIFY(f.settled());
        QVERIFY(!f.model->lastError());
        QCOMPARE(f.paths().size(), 3);
        QCOMPARE(f.model->selection().size(), 1);
    }

    void aFailureShowsTheMessageUntilTheNextRun()
    {
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        f.runner.queue(FakeScriptRunner::failure("  Not authorized: 100% sure\n"));
        f.model->scan();
        QVERIFY(f.settled());
        // The message is kept as it came, with its spaces, percent sign and line end; trimming it
        // or using it as a format would change it.
        QCOMPARE(*f.model->lastError(), QStringLiteral("  Not authorized: 100% sure\n"));
        QCOMPARE(f.paths().size(), 3);
        QCOMPARE(f.model->selection().size(), 1);

        f.runner.hold();
        f.model->runMaintenance(PrivilegedInventory::Maintenance::purgeMemory);
        // Checked while the run is held: the old message goes when the next run starts, not when
        // it ends.
        QVERIFY(!f.model->lastError());
        f.runner.release();
        QVERIFY(f.settled());
        QVERIFY(!f.model->lastError());
    }

    // du exits with 1 for a root that is missing or an entry it cannot read; what it listed
    // still counts.
    void aListingCountsWhateverDuExitedWith_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("entries");
        QTest::newRow("an unreadable entry") << QString::fromStdString(listing) << 3;
        QTest::newRow("no roots") << QString() << 0;
    }
    void aListingCountsWhateverDuExitedWith()
    {
        QFETCH(QString, output);
        QFETCH(int, entries);
        Fixture f;
        // The outcome carries both output and an error message. For a listing the output wins and
        // the message is dropped; the same kind of outcome is a failure for removal and
        // maintenance.
        f.runner.queue(
            FakeScriptRunner::exited(output.toStdString(), "The command exited with status 1."));
        f.model->scan();
        QVERIFY(f.settled());
        QVERIFY(!f.model->lastError());
        QVERIFY(f.model->hasScanned());
        QCOMPARE(f.model->entryCount(), entries);
    }

    // Through the real runner and a stand-in for pkexec that answers as pkexec does, or
    // that hands the shell another command in place of the model's.
    void pkexecsAnswersThroughTheModel_data()
    {
        // `listing` chooses between a scan and a maintenance run; a null `error` means that no
        // error is expected.
        QTest::addColumn<QString>("pkexec");
        QTest::addColumn<bool>("listing");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("entries");
        // Keeps the shell with its script and swaps the last argument, the command.
        const auto instead = [](const char *command) {
            // The model's command arrives as the fifth argument and is replaced by `%1`. That text
            // stands in single quotes, so it must not contain one itself.
            return QStringLiteral("exec \"$1\" \"$2\" \"$3\" \"$4\" '%1'")
                .arg(QString::fromLatin1(command));
        };
        QTest::newRow("dismissed prompt")
            << QString(test::FakePkexec::dismissed) << false << QString() << 0;
        // A refusal is expected to end like a dismissal, without an error text.
        QTest::newRow("not authorised")
            << QString(test::FakePkexec::refused) << false << QString() << 0;
        // pkexec also exits with 126 for a dismissed prompt, so the status alone cannot tell the
        // two apart; a command that ends with 126 must still show as a failure.
        QTest::newRow("the command's own 126")
            << instead("exit 126") << false << "The command exited with status 126." << 0;
        QTest::newRow("a listing whose du exits with 1")
            << instead("printf \"12\\t/Library/Caches/small\\n\"; exit 1") << true << QString()
            << 1;
        QTest::newRow("a dismissed listing")
            << QString(test::FakePkexec::dismissed) << true << QString() << 0;
    }
    void pkexecsAnswersThroughTheModel()
    {
        QFETCH(QString, pkexec);
        QFETCH(bool, listing);
        QFETCH(QString, error);
        QFETCH(int, entries);
        test::FakePkexec fake;
        PkexecScriptRunner runner(fake.install(pkexec.toStdString()));
        test::RecordingFileRevealer revealer;
        AdminViewModel model(runner, revealer);
        if (listing)
            model.scan();
        else
            model.runMaintenance(PrivilegedInventory::Maintenance::purgeMemory);
        QVERIFY(QTest::qWaitFor([&] { return !model.isRunning(); }, 10000));
        QCOMPARE(model.lastErrorText(), error);
        // Tells null from empty: an empty but non-null text in a row would demand an error.
        QCOMPARE(model.hasLastError(), !error.isNull());
        QCOMPARE(model.entryCount(), entries);
        // Holds because the one listing that succeeds in these rows has an entry. A row for a
        // successful but empty listing would need a column of its own.
        QCOMPARE(model.hasScanned(), entries > 0);
    }

    // Unlike a listing, these runs count as failed when the command does. After a failed removal
    // the entries stay, since they may still be on disk.
    void removalAndMaintenanceFailWithTheirCommand()
    {
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        f.runner.queue(FakeScriptRunner::exited("", "rm: cannot remove '/Library/Caches/small'"));
        f.model->removeSelected();
        QVERIFY(f.settled());
        QCOMPARE(*f.model->lastError(),
                 QStringLiteral("rm: cannot remove '/Library/Caches/small'"));
        QCOMPARE(f.paths().size(), 3);
        QCOMPARE(f.model->selection().size(), 1);

        f.runner.queue(FakeScriptRunner::exited("", "The command exited with status 1."));
        f.model->runMaintenance(PrivilegedInventory::Maintenance::flushDNS);
        QVERIFY(f.settled());
        QCOMPARE(*f.model->lastError(), QStringLiteral("The command exited with status 1."));
    }

    void removalDropsExactlyTheEntriesSelectedAtTheRequest()
    {
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        f.model->toggle(QStringLiteral("/Library/Logs/DiagnosticReports"));
        QCOMPARE(f.model->selectedCount(), 2);
        // 2060 KiB, which is 2,109,440 bytes.
        QCOMPARE(f.model->selectedBytes(), (2048 + 12) * 1024);

        f.runner.hold();
        f.model->removeSelected();
        // Changes while the script runs do not change what is dropped.
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        // The selection now holds DiagnosticReports and com.example.cache, while the command under
        // way names DiagnosticReports and small.
        f.model->toggle(QStringLiteral("/Library/Caches/com.example.cache"));
        f.runner.release();
        QVERIFY(f.settled());

        const std::vector<std::string> commands = f.runner.commands();
        QCOMPARE(commands.size(), std::size_t(2));
        // The paths follow the list, largest first, and not the order of the toggles, in which
        // small came first.
        QCOMPARE(commands.back(),
                 std::string("rm -rf '/Library/Logs/DiagnosticReports' "
                             "'/Library/Caches/small'"));
        QCOMPARE(f.paths(), QStringList{"/Library/Caches/com.example.cache"});
        // Success clears the whole selection, so the tick set on com.example.cache during the run
        // goes too, although its entry stays.
        QVERIFY(f.model->selection().empty());
        // No listing follows.
        QCOMPARE(f.runner.commands().size(), std::size_t(2));
    }

    void removalThatTheCheckRefusesRunsNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing selected") << QString();
        QTest::newRow("outside the roots") << "4\t/etc";
        QTest::newRow("a root itself") << "4\t/Library/Caches";
        // Starts with an allowed root, so a comparison of prefixes alone would let it through, yet
        // the two `..` steps lead to /etc.
        QTest::newRow("climbing out") << "4\t/Library/Caches/../../etc";
    }
    void removalThatTheCheckRefusesRunsNothing()
    {
        QFETCH(QString, line);
        Fixture f;
        // With an empty `line` this only adds a blank line, which the listing skips.
        QVERIFY(f.listed(listing + line.toStdString() + "\n"));
        if (!line.isEmpty()) {
            f.model->toggle(QStringLiteral("/Library/Caches/small"));
            // At 4 KiB the added entry is the smallest and so sorts last. It is selected next to
            // an acceptable one to show that a single refused path stops the whole removal.
            f.model->toggle(f.paths().last());
            QCOMPARE(f.model->selectedCount(), 2);
        }
        QSignalSpy running(f.model.get(), &AdminViewModel::isRunningChanged);
        f.model->removeSelected();
        QVERIFY(!f.model->isRunning());
        // No signal at all, so the model did not even start and stop again. The one command
        // counted below is the listing.
        QCOMPARE(running.count(), 0);
        QCOMPARE(f.runner.commands().size(), std::size_t(1));
    }

    void maintenanceRunsItsCommand_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::newRow("dns") << "flushDNS"
                             << "dscacheutil -flushcache; killall -HUP mDNSResponder";
        QTest::newRow("memory") << "purgeMemory"
                                << "purge";
    }
    // Passes the kind by name, where other tests pass the enum value. Maintenance has nothing to
    // do with the entries, so list and selection must come through it unchanged.
    void maintenanceRunsItsCommand()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        f.model->runMaintenance(kind);
        QVERIFY(f.settled());
        QCOMPARE(f.runner.commands().back(), command.toStdString());
        QCOMPARE(f.paths().size(), 3);
        QCOMPARE(f.model->selection().size(), 1);
    }

    // A name that matches no kind must not reach the runner. No wait is needed, as a started run
    // would show in isRunning at once.
    void unknownMaintenanceRunsNothing()
    {
        Fixture f;
        f.model->runMaintenance(QStringLiteral("reboot"));
        QVERIFY(!f.model->isRunning());
        QVERIFY(f.runner.commands().empty());
    }

    // Both calls look the path up in the current list and ignore one that is not there, even a
    // file that exists, such as /etc/passwd. A second toggle undoes the first.
    void toggleAndRevealListedEntriesOnly()
    {
        Fixture f;
        QVERIFY(f.listed(listing));
        f.model->toggle(QStringLiteral("/Library/Caches/unknown"));
        QVERIFY(f.model->selection().empty());
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        f.model->toggle(QStringLiteral("/Library/Caches/small"));
        QVERIFY(f.model->selection().empty());
        f.model->reveal(QStringLiteral("/etc/passwd"));
        QVERIFY(f.revealer.revealed.isEmpty());
        f.model->reveal(QStringLiteral("/Library/Caches/small"));
        QCOMPARE(f.revealer.revealed, QStringList{"/Library/Caches/small"});
    }

    // A stand-in pkexec notes what it is asked to run and runs it with a PATH whose du lists
    // odd names (NUL-ended records when asked for them, lines otherwise) and whose rm notes
    // its arguments: rm gets exactly the selected paths, each once.
    void aSelectionOfOddNamesIsExactlyWhatRootRemoves()
    {
        QTemporaryDir bin;
        const std::string dir = bin.path().toStdString();
        // The rows from the third on are selected, and "victim" but not "victim\nbig".
        std::vector<std::string> names;
        std::set<std::string> selected{"/Library/Caches/victim"};
        for (std::size_t i = 0; i < test::oddNames().size(); ++i) {
            names.push_back(test::oddNames()[i].name);
            if (i >= 2)
                selected.insert("/Library/Caches/" + test::oddNames()[i].name);
        }
        names.push_back("victim");
        names.push_back("victim\nbig");
        std::string records;
        std::string lines;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Sizes differ, which fixes the order of the rows. Read by lines, the last name would
            // break into a 3000 KiB row for /Library/Caches/victim and a stray `big`, so that
            // choosing one could stand for the other; NUL-ended records keep the two apart.
            const std::string kilobytes =
                names[i] == "victim\nbig" ? "3000" : std::to_string(i + 1);
            // The NUL is added as a character: as the string literal "\0" it would count as empty
            // and add nothing.
            records += kilobytes + "\t/Library/Caches/" + names[i] + '\0';
            lines += kilobytes + "\t/Library/Caches/" + names[i] + '\n';
        }
        std::ofstream(dir + "/records", std::ios::binary) << records;
        std::ofstream(dir + "/lines", std::ios::binary) << lines;
        // Answers only when its first path is under /Library/Caches, so a call for another root
        // adds no rows. A 0 among the flags selects the NUL-ended file.
        writeExecutable(dir + "/du",
                        "#!/bin/sh\n"
                        "flags=$1; shift\n"
                        "case \"$1\" in /Library/Caches/*) ;; *) exit 0 ;; esac\n"
                        "case \"$flags\" in *0*) cat '"
                            + dir + "/records' ;; *) cat '" + dir + "/lines' ;; esac\n");
        // printf repeats its format for each argument, so a name with a newline in it still comes
        // back as one piece.
        writeExecutable(dir + "/rm", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + dir + "/rm-args'\n");
        test::FakePkexec pkexec;
        PkexecScriptRunner runner(pkexec.install("printf '%s\\0' \"$@\" >> '" + dir
                                                 + "/asked'\nPATH='" + dir
                                                 + "':\"$PATH\" exec \"$@\""));
        test::RecordingFileRevealer revealer;
        AdminViewModel model(runner, revealer);

        model.scan();
        QVERIFY(QTest::qWaitFor([&] { return !model.isRunning(); }, 10000));
        QVERIFY(!model.hasLastError());
        QCOMPARE(model.entries().size(), names.size());
        // The rows the user picks, known here from the model's own entries.
        const QVariantList rows = model.entryItems();
        // rm gets its option first and then the paths in list order, so this is filled in the
        // order of the entries.
        std::vector<std::string> expected{"-rf"};
        for (std::size_t i = 0; i < model.entries().size(); ++i) {
            const std::string &path = model.entries()[i].url.path();
            if (selected.count(path) != 0) {
                // Entries and rows share one order, so the index fits both. The row's own key is
                // used, as a path's bytes need not survive being turned into a QString.
                model.toggle(rows.at(static_cast<qsizetype>(i)).toMap().value("key").toString());
                expected.push_back(path);
            }
        }
        QCOMPARE(model.selectedCount(), static_cast<int>(selected.size()));
        // Proves before the removal that each key led back to its exact path; otherwise a wrong rm
        // call could come from the selection or from the quoting.
        QCOMPARE(model.selection(), selected);

        model.removeSelected();
        QVERIFY(QTest::qWaitFor([&] { return !model.isRunning(); }, 10000));
        QVERIFY(!model.hasLastError());
        QCOMPARE(piecesOf(dir + "/rm-args"), expected);
        // pkexec was asked twice (after its own option): for the shell with the listing, and
        // with the removal.
        const std::vector<std::string> asked = piecesOf(dir + "/asked");
        // Two requests of five arguments each, so the commands stand last in each, at 4 and 9.
        QCOMPARE(asked.size(), std::size_t(10));
        QCOMPARE(asked[4], listCommand());
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        QCOMPARE(asked[9].rfind("rm -rf '/Library/Caches/", 0), std::size_t(0));
        // With n distinct odd names there are n + 2 rows and n - 1 selected, which leaves three:
        // the first two and `victim\nbig`.
        QCOMPARE(model.entries().size(), names.size() - selected.size());
        for (const PrivilegedEntry &entry : model.entries())
            QVERIFY(selected.count(entry.url.path()) == 0);
    }

    // The limits are decimal and belong to the higher colour: 99,999,999 bytes is still plain and
    // 100,000,000 is yellow. Each limit is tested on both sides.
    void sizeColourScale_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("nothing") << qint64(0) << SystemColors::secondaryLabel();
        QTest::newRow("just below 100 MB") << qint64(99'999'999) << SystemColors::secondaryLabel();
        QTest::newRow("100 MB") << qint64(100'000'000) << SystemColors::yellow();
        QTest::newRow("just below 1 GB") << qint64(999'999'999) << SystemColors::yellow();
        QTest::newRow("1 GB") << qint64(1'000'000'000) << SystemColors::orange();
        QTest::newRow("just below 5 GB") << qint64(4'999'999'999) << SystemColors::orange();
        QTest::newRow("5 GB") << qint64(5'000'000'000) << SystemColors::red();
    }
    void sizeColourScale()
    {
        QFETCH(qint64, bytes);
        QFETCH(QColor, expected);
        QCOMPARE(SizeColorScale::color(bytes), expected);
    }

    void theTotalTakesTheColourOfItsValue()
    {
        Fixture f;
        // 97,657 KiB is 100,000,768 bytes.
        QVERIFY(f.listed("97656\t/Library/Caches/a\n"));
        // 97,656 KiB is 99,999,744 bytes, 256 short of the limit.
        QCOMPARE(f.model->totalColor(), SystemColors::secondaryLabel());
        QVERIFY(f.listed("97657\t/Library/Caches/a\n"));
        QCOMPARE(f.model->totalColor(), SystemColors::yellow());
    }

    void releasedWhileAScriptRunsPublishesNothing()
    {
        auto runner = std::make_unique<FakeScriptRunner>();
        test::RecordingFileRevealer revealer;
        runner->hold();
        auto model = std::make_unique<AdminViewModel>(*runner, revealer);
        model->scan();
        // The script must have reached the runner before the model goes, or there would be no run
        // to wait for.
        QVERIFY(QTest::qWaitFor([&] { return runner->commands().size() == 1; }, 5000));
        // The release comes from another thread because reset() blocks this one until the script
        // ends. The pause makes it likely that reset() is already waiting by then.
        std::thread releaser([&runner] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            runner->release();
        });
        // The script runs to its end.
        model.reset();
        releaser.join();
        QCOMPARE(runner->finished(), 1);
        // Delivers what the ended run may have posted, so that a result still meant for the
        // destroyed model would show up inside this test.
        QCoreApplication::processEvents();
    }
};

// A QCoreApplication is enough: the waits need only its event loop, and QColor works without a GUI
// application.
QTEST_GUILESS_MAIN(AdminViewModelTest)
#include "AdminViewModelTest.moc"
