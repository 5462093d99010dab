// Runs inside a private session bus (dbus-run-session), where the test itself plays the
// file manager.

#include "support/ui/RecordingUrlOpener.h"
#include "ui/desktop/DesktopFileRevealer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <QTest>

using namespace brimvale;

namespace {

constexpr auto testService = "org.freedesktop.FileManager1";

} // namespace

// The part of a freedesktop file manager that revealing uses.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown.append(uris);
    }
};

class FileRevealerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
    }

    void aFileManagerOnTheBusShowsTheItemSelected()
    {
        FakeFileManager fileManager;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QString::fromLatin1(testService)));
        test::RecordingUrlOpener opener;
        DesktopFileRevealer revealer(opener, QString::fromLatin1(testService));

        revealer.reveal(QStringLiteral("/srv/data/My Report #1.pdf"));
        QTRY_COMPARE(fileManager.shown.size(), 1);
        QCOMPARE(fileManager.shown.constFirst(),
                 QStringList{QStringLiteral("file:///srv/data/My Report %231.pdf")});
        // Give a wrongly sent fallback the time to arrive.
        QTest::qWait(100);
        QVERIFY(opener.opened.isEmpty());

        bus.unregisterService(QString::fromLatin1(testService));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    void withoutAFileManagerTheEnclosingFolderOpens()
    {
        test::RecordingUrlOpener opener;
        DesktopFileRevealer revealer(opener, QStringLiteral("org.brimvale.test.NoFileManager"));
        revealer.reveal(QStringLiteral("/srv/data/report.pdf"));
        QTRY_COMPARE(opener.opened.size(), 1);
        QCOMPARE(opener.opened.constFirst(), QUrl::fromLocalFile(QStringLiteral("/srv/data")));
    }

    void aRelativePathShowsNothing()
    {
        test::RecordingUrlOpener opener;
        DesktopFileRevealer revealer(opener, QStringLiteral("org.brimvale.test.NoFileManager"));
        revealer.reveal(QStringLiteral("data/report.pdf"));
        QTest::qWait(100);
        QVERIFY(opener.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FileRevealerTest)
#include "FileRevealerTest.moc"
