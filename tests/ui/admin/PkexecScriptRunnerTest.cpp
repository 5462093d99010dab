#include "ui/admin/PkexecScriptRunner.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

using namespace brimvale;

namespace {

// Stands in for pkexec: insists on the option that keeps prompts off the terminal, then
// runs the rest as the caller.
const char *fakePkexec =
    "#!/bin/sh\n"
    "[ \"$1\" = --disable-internal-agent ] || { echo 'no option' >&2; exit 99; }\n"
    "shift\n"
    "exec \"$@\"\n";

} // namespace

class PkexecScriptRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_executable = m_dir.filePath(QStringLiteral("pkexec")).toStdString();
        std::ofstream(m_executable) << fakePkexec;
        std::filesystem::permissions(m_executable, std::filesystem::perms::owner_all);
    }

    // A null message stands for none.
    void outcomes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("output") << "printf '4\\t/Library/Caches/a\\n'"
                                << "4\t/Library/Caches/a\n"
                                << QString() << false;
        QTest::newRow("quotes and backslashes reach the shell unchanged")
            << R"(printf '%s' 'a\b"c\"d')"
            << R"(a\b"c\"d)" << QString() << false;
        QTest::newRow("failure with a message")
            << "echo partial; echo 'rm: cannot remove' >&2; exit 1"
            << "partial\n"
            << "rm: cannot remove" << false;
        QTest::newRow("failure without a message") << "exit 3"
                                                   << ""
                                                   << "The command exited with status 3." << false;
        QTest::newRow("a command not found") << "no-such-tool-here"
                                             << ""
                                             << "/bin/sh: 1: no-such-tool-here: not found" << false;
        QTest::newRow("dismissed prompt") << "exit 126"
                                          << "" << QString() << true;
        QTest::newRow("126 with a message is a failure")
            << "echo 'sh: 1: /x: Permission denied' >&2; exit 126"
            << ""
            << "sh: 1: /x: Permission denied" << false;
    }
    void outcomes()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        QFETCH(QString, message);
        QFETCH(bool, cancelled);
        PkexecScriptRunner runner(m_executable);
        const AdministratorScriptOutcome got = runner.run(command.toStdString());
        QCOMPARE(QString::fromStdString(got.output), output);
        QCOMPARE(got.message.has_value(), !message.isNull());
        if (got.message)
            QCOMPARE(QString::fromStdString(*got.message), message);
        QCOMPARE(got.cancelled, cancelled);
    }

    void aMissingPkexecIsAFailure()
    {
        PkexecScriptRunner runner(m_dir.filePath(QStringLiteral("absent")).toStdString());
        const AdministratorScriptOutcome got = runner.run("true");
        QVERIFY(!got.cancelled);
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
