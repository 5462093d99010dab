/*
 * Checks how PkexecScriptRunner turns a process's output, error text and exit status into an
 * outcome. A script written once in initTestCase takes the place of pkexec and really runs each
 * command, so the table rows exercise quoting and exit codes through an actual shell. A separate
 * test covers an executable that does not exist.
 */
#include "PkexecScriptRunner.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

using namespace brimvale;

// Lets the struct travel through QVariant, which the test table's columns and QFETCH need.
Q_DECLARE_METATYPE(AdministratorScriptOutcome)

namespace {

// Stands in for pkexec: insists on the option that keeps prompts off the terminal, then
// runs the rest as the caller.
const char *fakePkexec =
    "#!/bin/sh\n"
    "[ \"$1\" = --disable-internal-agent ] || { echo 'no option' >&2; exit 99; }\n"
    "shift\n"
    "exec \"$@\"\n";

// Sets only the three fields that outcomes() compares.
AdministratorScriptOutcome outcome(std::string output, std::optional<std::string> message,
                                   bool cancelled = false)
{
    return {std::move(output), std::move(message), cancelled};
}

} // namespace

class PkexecScriptRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_executable = m_dir.filePath(QStringLiteral("pkexec")).toStdString();
        // The stream closes within this statement, so the script is fully written before any test
        // runs it.
        std::ofstream(m_executable) << fakePkexec;
        std::filesystem::permissions(m_executable, std::filesystem::perms::owner_all);
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<AdministratorScriptOutcome>("expected");
        // The shell receives a backslash and a t, which its printf turns into the real tab
        // expected here.
        QTest::newRow("output") << "printf '4\\t/Library/Caches/a\\n'"
                                << outcome("4\t/Library/Caches/a\n", std::nullopt);
        // Single quotes make the shell pass everything literally, and %s keeps printf from
        // interpreting the backslashes.
        QTest::newRow("quotes and backslashes reach the shell unchanged")
            << R"(printf '%s' 'a\b"c\"d')" << outcome(R"(a\b"c\"d)", std::nullopt);
        // Output printed before the failure is kept, and the message loses its trailing newline.
        QTest::newRow("failure with a message")
            << "echo partial; echo 'rm: cannot remove' >&2; exit 1"
            << outcome("partial\n", "rm: cannot remove");
        QTest::newRow("failure without a message")
            << "exit 3" << outcome("", "The command exited with status 3.");
        // The expected wording is that of dash, so this row depends on which shell /bin/sh is.
        QTest::newRow("a command not found")
            << "no-such-tool-here" << outcome("", "/bin/sh: 1: no-such-tool-here: not found");
        // Status 126 counts as cancelled only with nothing on stderr; the next row has the same
        // status with a message and is a failure.
        QTest::newRow("dismissed prompt") << "exit 126" << outcome("", std::nullopt, true);
        QTest::newRow("126 with a message is a failure")
            << "echo 'sh: 1: /x: Permission denied' >&2; exit 126"
            << outcome("", "sh: 1: /x: Permission denied");
    }
    void outcomes()
    {
        QFETCH(QString, command);
        QFETCH(AdministratorScriptOutcome, expected);
        PkexecScriptRunner runner(m_executable);
        const AdministratorScriptOutcome got = runner.run(command.toStdString());
        QCOMPARE(got.output, expected.output);
        QCOMPARE(got.message, expected.message);
        QCOMPARE(got.cancelled, expected.cancelled);
    }

    void aMissingPkexecIsAFailure()
    {
        PkexecScriptRunner runner(m_dir.filePath(QStringLiteral("absent")).toStdString());
        const AdministratorScriptOutcome got = runner.run("true");
        QVERIFY(!got.cancelled);
        // QVERIFY leaves the test on failure, so the message is not dereferenced below when empty.
        QVERIFY(got.message.has_value());
        QVERIFY2(got.message->find("No such file or directory") != std::string::npos,
                 got.message->c_str());
    }

private:
    QTemporaryDir m_dir;
    std::string m_executable;
};

QTEST_GUILESS_MAIN(PkexecScriptRunnerTest)
#include "PkexecScriptRunnerTest.moc"
