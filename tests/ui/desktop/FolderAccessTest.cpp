/*
 * Checks that SecurityScopedFolder pairs each granted start of access with a single stop, and that
 * the platform's own access accepts an existing local folder and refuses other URLs. The holder is
 * given a CountingAccess, which records the folders passed to it in order and answers with a
 * preset grant. The tests acquire and release folders, then compare those records with the
 * holder's url().
 */
#include "ui/desktop/FolderAccess.h"

#include "ui/desktop/SecurityScopedFolder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brimvale;

namespace {

class CountingAccess final : public FolderAccess
{
public:
    bool startAccessing(const QUrl &folder) override
    {
        started.append(folder);
        return grants;
    }
    void stopAccessing(const QUrl &folder) override { stopped.append(folder); }

    // Set before acquire(); false makes startAccessing() refuse while still recording the folder.
    bool grants = true;
    QList<QUrl> started;
    QList<QUrl> stopped;
};

const QUrl first = QUrl::fromLocalFile(QStringLiteral("/picked/one"));
const QUrl second = QUrl::fromLocalFile(QStringLiteral("/picked/two"));

} // namespace

class FolderAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void releaseStopsOnlyAGrantedAccessAndOnlyOnce_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("stops");
        QTest::newRow("granted") << true << 1;
        QTest::newRow("refused") << false << 0;
    }
    void releaseStopsOnlyAGrantedAccessAndOnlyOnce()
    {
        QFETCH(bool, granted);
        QFETCH(int, stops);
        CountingAccess access;
        access.grants = granted;
        // Made after access, so it is destroyed first and does not outlive the object it was
        // given.
        SecurityScopedFolder holder(access);
        QVERIFY(!holder.url().has_value());

        holder.acquire(first);
        // The folder is held even when access was refused; the refusal shows only later, when
        // release() makes no stop call.
        QCOMPARE(holder.url(), std::optional<QUrl>(first));
        QCOMPARE(access.started, QList<QUrl>{first});

        holder.release();
        holder.release();
        QVERIFY(!holder.url().has_value());
        QCOMPARE(access.stopped.size(), stops);
    }

    void acquireAgainAfterRelease()
    {
        CountingAccess access;
        SecurityScopedFolder holder(access);
        holder.acquire(first);
        holder.release();
        holder.acquire(second);
        QCOMPARE(holder.url(), std::optional<QUrl>(second));
        holder.release();
        QCOMPARE(access.stopped, (QList<QUrl>{first, second}));
    }

    void secondAcquireReleasesTheFolderHeldBefore()
    {
        CountingAccess access;
        SecurityScopedFolder holder(access);
        holder.acquire(first);
        holder.acquire(second);
        // This stop comes from the second acquire() itself, before any release().
        QCOMPARE(access.stopped, QList<QUrl>{first});
        QCOMPARE(holder.url(), std::optional<QUrl>(second));
        holder.release();
        QCOMPARE(access.stopped, (QList<QUrl>{first, second}));
    }

    void releaseOnAnEmptyHolder()
    {
        CountingAccess access;
        SecurityScopedFolder holder(access);
        holder.release();
        QVERIFY(access.stopped.isEmpty());
        QVERIFY(!holder.url().has_value());
    }

    void platformAccessSucceedsForAnExistingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FolderAccess &access = FolderAccess::platform();
        QVERIFY(access.startAccessing(QUrl::fromLocalFile(dir.path())));
        QVERIFY(
            !access.startAccessing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing")))));
        // A URL that is not a local file is refused just like a missing folder.
        QVERIFY(!access.startAccessing(QUrl(QStringLiteral("https://example.com/"))));
        access.stopAccessing(QUrl::fromLocalFile(dir.path()));
    }
};

QTEST_GUILESS_MAIN(FolderAccessTest)
#include "FolderAccessTest.moc"
