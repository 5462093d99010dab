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
    // One entry per call received, in order of arrival, each holding that call's whole URI list.
    QList<QStringList> shown;

public slots:
    // The slot's name and parameter types form the D-Bus method that callers address, a string
    // list followed by a string, so changing either would make calls miss it.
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
        // The slots are exported under the interface named in the class info, which is why that
        // entry has to match what the revealer calls.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QString::fromLatin1(testService)));
        test::RecordingUrlOpener opener;
        DesktopFileRevealer revealer(opener, QString::fromLatin1(testService));

        revealer.reveal("/srv/data/My Report #1.pdf");
        // The fake lives in this same thread, so the check keeps the event loop running until the
        // call has arrived.
        QTRY_COMPARE(fileManager.shown.size(), 1);
        // The space becomes %20 and the hash %23. A bare hash would start a URL fragment and cut
        // the path short after "My Report ".
        QCOMPARE(fileManager.shown.constFirst(),
                 QStringList{QStringLiteral("file:///srv/data/My%20Report%20%231.pdf")});
        // Bytes that are not UTF-8 name that file, not its neighbour with a U+FFFD name.
        revealer.reveal("/srv/d\xff/keep\xff");
        revealer.reveal("/srv/d\xff/keep\xef\xbf\xbd");
        QTRY_COMPARE(fileManager.shown.size(), 3);
        // Decoding the path as text would turn the byte FF into U+FFFD, which encodes as EF BF BD,
        // and both requests would then name the same file.
        QCOMPARE(fileManager.shown.at(1), QStringList{QStringLiteral("file:///srv/d%FF/keep%FF")});
        QCOMPARE(fileManager.shown.at(2),
                 QStringList{QStringLiteral("file:///srv/d%FF/keep%EF%BF%BD")});
        // Give a wrongly sent fallback the time to arrive.
        QTest::qWait(100);
        QVERIFY(opener.opened.isEmpty());

        // The fake is a local object, so its name and path are given up before it is destroyed.
        bus.unregisterService(QString::fromLatin1(testService));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    void withoutAFileManagerTheEnclosingFolderOpens()
    {
        test::RecordingUrlOpener opener;
        // Nobody owns this name on the bus, so the request to show the item cannot succeed and the
        // opener gets the parent folder.
        DesktopFileRevealer revealer(opener, QStringLiteral("org.brimvale.test.NoFileManager"));
        revealer.reveal("/srv/data/report.pdf");
        QTRY_COMPARE(opener.opened.size(), 1);
        QCOMPARE(opener.opened.constFirst(), QUrl::fromLocalFile(QStringLiteral("/srv/data")));
        revealer.reveal("/srv/d\xff/report.pdf");
        QTRY_COMPARE(opener.opened.size(), 2);
        // Compared in encoded form, because a QString path cannot carry the lone byte FF.
        QCOMPARE(opener.opened.at(1).toEncoded(), QByteArray("file:///srv/d%FF"));
    }

    void aRelativePathShowsNothing()
    {
        test::RecordingUrlOpener opener;
        DesktopFileRevealer revealer(opener, QStringLiteral("org.brimvale.test.NoFileManager"));
        revealer.reveal("data/report.pdf");
        // Nothing is expected to happen, so there is no condition to poll for, only a fixed time
        // in which a wrong request could show up.
        QTest::qWait(100);
        QVERIFY(opener.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FileRevealerTest)
#include "FileRevealerTest.moc"
