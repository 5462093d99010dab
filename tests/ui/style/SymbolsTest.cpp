#include "ui/style/SymbolImageProvider.h"
#include "ui/style/SymbolTable.h"

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTest>

using namespace brimvale;

class SymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNameHasAnIcon()
    {
        const SymbolTable &table = SymbolTable::shared();
        QVERIFY(table.contains(QStringLiteral("sparkles")));
        QVERIFY(table.names().size() > 40);
        for (const QString &name : table.names()) {
            const QString path = table.resourcePath(name);
            QVERIFY2(QFile::exists(path), qPrintable(name));
            QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(name));
        }
    }

    void unknownNamesGetTheFallback()
    {
        const SymbolTable &table = SymbolTable::shared();
        const QString fallback = table.resourcePath(QStringLiteral("_fallback"));
        QVERIFY(!fallback.isEmpty());
        QCOMPARE(table.resourcePath(QStringLiteral("no.such.symbol")), fallback);
        QCOMPARE(table.resourcePath(QString()), fallback);
        QVERIFY(table.resourcePath(QStringLiteral("sparkles")) != fallback);
    }

    void parseSkipsCommentsAndBadLines()
    {
        const SymbolTable table =
            SymbolTable::parse(QStringLiteral("# note\n a  b \nlonely\nc d e\n\n_fallback f\n"));
        QCOMPARE(table.resourcePath(QStringLiteral("a")), QStringLiteral(":/symbols/b.svg"));
        QVERIFY(!table.contains(QStringLiteral("lonely")));
        QVERIFY(!table.contains(QStringLiteral("c")));
        QCOMPARE(table.resourcePath(QStringLiteral("lonely")), QStringLiteral(":/symbols/f.svg"));
    }

    void rendersTintedAtTheRequestedSize()
    {
        SymbolImageProvider provider;
        QSize size;
        const QImage image =
            provider.requestImage(QStringLiteral("lock.fill?color=ff0000"), &size, QSize(32, 32));
        QCOMPARE(size, QSize(32, 32));
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++painted;
                    QCOMPARE(pixel.rgb(), qRgb(255, 0, 0));
                }
            }
        }
        QVERIFY(painted > 100);
        // The centre of a lock's body is solid.
        QCOMPARE(image.pixelColor(16, 24).alpha(), 255);
    }

    void gradientIsLighterAtTheTop()
    {
        SymbolImageProvider provider;
        const QImage image = provider.requestImage(
            QStringLiteral("folder.fill?color=0a84ff&gradient=1"), nullptr, QSize(40, 40));
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(20, y).alpha() == 255) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        QVERIFY(top >= 0 && bottom > top);
        QVERIFY(image.pixelColor(20, top).lightness() > image.pixelColor(20, bottom).lightness());
    }

    void unknownNameStillDraws()
    {
        SymbolImageProvider provider;
        const QImage image =
            provider.requestImage(QStringLiteral("no.such?color=ffffff"), nullptr, QSize(16, 16));
        QCOMPARE(image.size(), QSize(16, 16));
        bool painted = false;
        for (int y = 0; y < 16 && !painted; ++y) {
            for (int x = 0; x < 16 && !painted; ++x)
                painted = image.pixelColor(x, y).alpha() > 0;
        }
        QVERIFY(painted);
    }
};

QTEST_MAIN(SymbolsTest)
#include "SymbolsTest.moc"
