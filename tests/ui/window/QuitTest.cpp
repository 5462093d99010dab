// Quitting ends the process at once, also while an administrator command still runs on the
// application's pool. The quitting program is this test's own binary, started again in a
// child mode, so that the real ending path runs to its end.

#include "support/ui/RecordingFileRevealer.h"
#include "ui/admin/AdminViewModel.h"
#include "ui/admin/AdministratorScriptRunner.h"
#include "ui/desktop/EndProcess.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

using namespace brimvale;

namespace {

constexpr auto commandDuration = std::chrono::seconds(4);

// A command that takes its time, as one waiting for the password prompt does.
class SlowRunner final : public AdministratorScriptRunner
{
public:
    AdministratorScriptOutcome run(const std::string &) override
    {
        started = true;
        std::this_thread::sleep_for(commandDuration);
        return {};
    }

    std::atomic<bool> started = false;
};

// The application's life in short: the admin model on the application's pool, a running
// command, then quit and the same ending as the application's.
[[noreturn]] void runQuittingChild(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    SlowRunner runner;
    test::RecordingFileRevealer revealer;
    AdminViewModel model(runner, revealer, *QThreadPool::globalInstance());
    model.scan();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!runner.started)
            return;
        poll.stop();
        std::printf("quitting\n");
        std::fflush(stdout);
        QGuiApplication::quit();
    });
    poll.start(10);
    endProcess(QGuiApplication::exec());
}

} // namespace

class QuitTest : public QObject
{
    Q_OBJECT

private slots:
    void aModelOnTheApplicationsPoolGoesWithoutWaitingForItsCommand()
    {
        SlowRunner runner;
        test::RecordingFileRevealer revealer;
        QThreadPool applicationPool;
        auto model = std::make_unique<AdminViewModel>(runner, revealer, applicationPool);
        model->scan();
        QTRY_VERIFY(runner.started);

        QElapsedTimer destroying;
        destroying.start();
        model.reset();
        QCOMPARE_LT(destroying.elapsed(), 1000);
        // The command's late outcome finds no model and publishes nothing.
        applicationPool.waitForDone();
        QCoreApplication::processEvents();
    }

    void quittingWithARunningAdministratorCommandEndsWithinASecond()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quitting-child")});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (!said.contains("quitting\n") && child.waitForReadyRead(10'000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("quitting\n"), "the child never reached its quit");

        QElapsedTimer sinceQuit;
        sinceQuit.start();
        QVERIFY(child.waitForFinished(10'000));
        QCOMPARE_LT(sinceQuit.elapsed(), 1000);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--quitting-child") == 0)
        runQuittingChild(argc, argv);
    QCoreApplication app(argc, argv);
    QuitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QuitTest.moc"
