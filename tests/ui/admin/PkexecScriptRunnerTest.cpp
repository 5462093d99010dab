#include "ui/admin/PkexecScriptRunner.h"

#include "core/process/PrivilegedInventory.h"
#include "support/ui/FakePkexec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <unistd.h>

using namespace brimvale;

namespace {

const char *authorised = test::FakePkexec::authorised;
const char *dismissed = test::FakePkexec::dismissed;
const char *refused = test::FakePkexec::refused;

} // namespace

class PkexecScriptRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    // A null message stands for none.
    void outcomes_data()
    {
        QTest::addColumn<QString>("pkexec");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("ran");
        QTest::newRow("output") << authorised << "printf '4\\t/Library/Caches/a\\n'"
                                << "4\t/Library/Caches/a\n"
                                << QString() << false << true;
        // The raw literal keeps the backslash and double quotes as written, and the single quotes
        // are the shell's own. printf adds no newline, so a byte lost or added on the way shows in
        // the comparison.
        QTest::newRow("quotes and backslashes reach the shell unchanged")
            << authorised << R"(printf '%s' 'a\b"c\"d')"
            << R"(a\b"c\"d)" << QString() << false << true;
        QTest::newRow("a list of commands") << authorised << "echo a; echo b"
                                            << "a\nb\n"
                                            << QString() << false << true;
        QTest::newRow("failure with a message")
            << authorised << "echo partial; echo 'rm: cannot remove' >&2; exit 1"
            << "partial\n"
            << "rm: cannot remove" << false << true;
        QTest::newRow("failure without a message")
            << authorised << "exit 3"
            << ""
            << "The command exited with status 3." << false << true;
        // The expected text is the wording of dash as /bin/sh, and it shows that the command line
        // is run through eval.
        QTest::newRow("a command not found")
            << authorised << "no-such-tool-here"
            << ""
            << "/bin/sh: 1: eval: no-such-tool-here: not found" << false << true;
        // pkexec itself exits with 126 for a dismissed prompt and 127 when authorisation is not
        // obtained, so the status alone cannot tell a cancelled prompt from a command that ended
        // that way.
        QTest::newRow("the command's own 126 is a failure")
            << authorised << "exit 126"
            << ""
            << "The command exited with status 126." << false << true;
        QTest::newRow("the command's own 127 is a failure")
            << authorised << "exit 127"
            << ""
            << "The command exited with status 127." << false << true;
        QTest::newRow("126 with a message is a failure")
            << authorised << "echo 'sh: 1: /x: Permission denied' >&2; exit 126"
            << ""
            << "sh: 1: /x: Permission denied" << false << true;
        QTest::newRow("dismissed prompt") << dismissed << "echo never"
                                          << "" << QString() << true << false;
        QTest::newRow("not authorised") << refused << "echo never"
                                        << "" << QString() << true << false;
        // What pkexec prints on standard output is not the command's, so the expected output stays
        // empty while its error text becomes the message.
        QTest::newRow("pkexec fails otherwise")
            << "echo 'printed by pkexec'; echo 'polkit: no authority' >&2; exit 1"
            << "echo never"
            << ""
            << "polkit: no authority" << false << false;
        const QString self = QString::fromStdString(m_pkexec.path());
        QTest::newRow("pkexec fails silently")
            << "exit 4"
            << "echo never"
            << "" << self + " exited with status 4 without running the command." << false << false;
        // Status 0 is no proof that the command ran: the runner has to report a failure here too.
        QTest::newRow("pkexec claims success without running the command")
            << "exit 0"
            << "echo never"
            << "" << self + " exited with status 0 without running the command." << false << false;
    }
    void outcomes()
    {
        QFETCH(QString, pkexec);
        QFETCH(QString, command);
        QFETCH(QString, output);
        QFETCH(QString, message);
        QFETCH(bool, cancelled);
        QFETCH(bool, ran);
        PkexecScriptRunner runner(m_pkexec.install(pkexec.toStdString()));
        const AdministratorScriptOutcome got = runner.run(command.toStdString());
        QCOMPARE(QString::fromStdString(got.output), output);
        QCOMPARE(got.message.has_value(), !message.isNull());
        if (got.message)
            QCOMPARE(QString::fromStdString(*got.message), message);
        QCOMPARE(got.cancelled, cancelled);
        QCOMPARE(got.commandRan, ran);
    }

    // Whatever our own standard input holds, the command reads nothing.
    void theCommandReadsFromDevNull()
    {
        // Five bytes fit in the pipe's buffer, so the write does not block while nobody reads.
        // Closing the write end gives a cat that inherits the pipe an end of file instead of a
        // hang.
        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        QCOMPARE(::write(pipeFds[1], "ours\n", 5), ssize_t(5));
        ::close(pipeFds[1]);
        // The original descriptor is put back before the results are compared, because a failing
        // QCOMPARE returns at once and would leave later tests on the pipe.
        const int saved = ::dup(STDIN_FILENO);
        QVERIFY(saved >= 0);
        QCOMPARE(::dup2(pipeFds[0], STDIN_FILENO), STDIN_FILENO);
        ::close(pipeFds[0]);

        PkexecScriptRunner runner(m_pkexec.install(authorised));
        // From /dev/null cat prints nothing, so readlink's line is the whole output; an inherited
        // pipe would put "ours" in front of it.
        const AdministratorScriptOutcome got = runner.run("cat; readlink /proc/self/fd/0");

        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        QCOMPARE(QString::fromStdString(got.output), QStringLiteral("/dev/null\n"));
        QVERIFY(!got.message);
    }

    // The real listing on a machine without the system folders: du complains to /dev/null
    // and exits 1, and the empty output is still the command's.
    void aListingOfMissingRootsRan()
    {
        // One existing root is enough to skip, since du would then have something to list and the
        // empty output expected below might not hold.
        for (const Location &root : PrivilegedInventory::allowedRoots()) {
            if (std::filesystem::exists(root.path()))
                QSKIP("this machine has the system folders");
        }
        PkexecScriptRunner runner(m_pkexec.install(authorised));
        const AdministratorScriptOutcome got =
            runner.run(PrivilegedInventory::listRecordsCommand(PrivilegedInventory::allowedRoots()));
        QVERIFY(got.commandRan);
        QCOMPARE(got.output, std::string());
        QCOMPARE(got.message, std::optional<std::string>("The command exited with status 1."));
    }

    void aMissingPkexecIsAFailure()
    {
        // Nothing exists at this path, so the start itself fails: that counts neither as cancelled
        // nor as run, and the message carries the system's error text.
        PkexecScriptRunner runner(m_pkexec.path() + "-absent");
        const AdministratorScriptOutcome got = runner.run("true");
        QVERIFY(!got.cancelled);
        QVERIFY(!got.commandRan);
        QVERIFY(got.message.has_value());
        QVERIFY2(got.message->find("No such file or directory") != std::string::npos,
                 got.message->c_str());
    }

    // pkexec is taken from PATH as a shell finds it: the first absolute folder that holds an
    // executable file of that name.
    void locateFollowsThePath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string root = dir.path().toStdString();
        const auto make = [&](const std::string &folder, bool executable) {
            std::filesystem::create_directories(root + "/" + folder);
            const std::string file = root + "/" + folder + "/pkexec";
            QFile out(QString::fromStdString(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("#!/bin/sh\n");
            out.close();
            std::filesystem::permissions(file,
                                         executable ? std::filesystem::perms::owner_all
                                                    : std::filesystem::perms::owner_read);
        };
        make("plain", false);
        make("first", true);
        make("second", true);
        // A folder normally has execute permission too, so this case separates a test for a file
        // from a test of the permission alone.
        std::filesystem::create_directories(root + "/folder/pkexec");

        // In the fourth case the two empty entries and `relative` are passed over, although a
        // shell would resolve them against the current folder. With no match, or an empty path,
        // the default is returned.
        const struct
        {
            std::string path;
            std::string expected;
        } cases[] = {
            {root + "/first:" + root + "/second", root + "/first/pkexec"},
            {root + "/plain:" + root + "/second", root + "/second/pkexec"},
            {root + "/folder:" + root + "/second/", root + "/second/pkexec"},
            {"::relative:" + root + "/first", root + "/first/pkexec"},
            {root + "/none", PkexecScriptRunner::defaultExecutable},
            {"", PkexecScriptRunner::defaultExecutable},
        };
        for (const auto &one : cases)
            QCOMPARE(PkexecScriptRunner::locate(one.path), one.expected);
    }

private:
    test::FakePkexec m_pkexec;
};

QTEST_GUILESS_MAIN(PkexecScriptRunnerTest)
#include "PkexecScriptRunnerTest.moc"
