/*
 * Checks how symbol names become icon files and how those icons are painted. The table tests take
 * names from the shared SymbolTable, or from small texts given to parse(), and compare the icon
 * and badge paths that come back. The drawing tests ask a SymbolImageProvider for an id of the
 * form "name?color=rrggbb" and read single pixels of the returned image. Those pixel positions
 * depend on the shapes in the icon files, so redrawing an icon can fail a test with no change in
 * the C++ code. The tests share no state and can run in any order.
 */
#include "ui/style/SymbolImageProvider.h"
#include "ui/style/SymbolTable.h"

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTest>
#include <cmath>

using namespace brimvale;

class SymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNameHasAnIcon()
    {
        const SymbolTable &table = SymbolTable::shared();
        QVERIFY(table.contains(QStringLiteral("sparkles")));
        // Guards the loop below: with an empty or nearly empty table it would pass having checked
        // next to nothing.
        QVERIFY(table.names().size() > 40);
        for (const QString &name : table.names()) {
            const QString path = table.resourcePath(name);
            QVERIFY2(QFile::exists(path), qPrintable(name));
            QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(name));
            const QString badge = table.badgePath(name);
            // An empty badge path means that the symbol has no badge, so there is no file to load.
            if (!badge.isEmpty())
                QVERIFY2(QSvgRenderer(badge).isValid(), qPrintable(name));
        }
        QVERIFY(!table.badgePath(QStringLiteral("doc.fill.badge.ellipsis")).isEmpty());
        QVERIFY(table.badgePath(QStringLiteral("doc.fill")).isEmpty());
    }

    void unknownNamesGetTheFallback()
    {
        const SymbolTable &table = SymbolTable::shared();
        const QString fallback = table.resourcePath(QStringLiteral("_fallback"));
        QVERIFY(!fallback.isEmpty());
        QCOMPARE(table.resourcePath(QStringLiteral("no.such.symbol")), fallback);
        QCOMPARE(table.resourcePath(QString()), fallback);
        // Without this line a table that answered every name with the fallback would pass the
        // checks above.
        QVERIFY(table.resourcePath(QStringLiteral("sparkles")) != fallback);
    }

    void parseSkipsCommentsAndBadLines()
    {
        // Fields are split at runs of spaces, with spaces at the ends ignored, so " a  b " maps a
        // to b. A line needs exactly two fields: "lonely" has one and "c d e" has three, so both
        // are dropped, as are the comment and the blank line.
        const SymbolTable table =
            SymbolTable::parse(QStringLiteral("# note\n a  b \nlonely\nc d e\n\n_fallback f\n"));
        QCOMPARE(table.resourcePath(QStringLiteral("a")), QStringLiteral(":/symbols/b.svg"));
        QVERIFY(!table.contains(QStringLiteral("lonely")));
        QVERIFY(!table.contains(QStringLiteral("c")));
        // The fallback comes from the parsed text itself: its "_fallback f" line makes a dropped
        // name resolve to f.svg.
        QCOMPARE(table.resourcePath(QStringLiteral("lonely")), QStringLiteral(":/symbols/f.svg"));
    }

    void parseReadsBadges()
    {
        // A plus sign parts the icon from its badge, so "b+c" gives icon b and badge c. An empty
        // half ("e+", "+f") or a second plus ("g+h+i") makes the whole entry invalid.
        const SymbolTable table = SymbolTable::parse(QStringLiteral(
            "a b+c\nplain d\nnoBadge e+\nnoIcon +f\ntwoBadges g+h+i\n_fallback z\n"));
        QCOMPARE(table.resourcePath(QStringLiteral("a")), QStringLiteral(":/symbols/b.svg"));
        QCOMPARE(table.badgePath(QStringLiteral("a")), QStringLiteral(":/symbols/c.svg"));
        QCOMPARE(table.badgePath(QStringLiteral("plain")), QString());
        // A bad entry must vanish as a whole: keeping its icon and losing just the badge would
        // return e.svg for noBadge instead of the fallback z.svg.
        for (const char *bad : {"noBadge", "noIcon", "twoBadges"}) {
            QVERIFY2(!table.contains(QLatin1String(bad)), bad);
            QCOMPARE(table.resourcePath(QLatin1String(bad)), QStringLiteral(":/symbols/z.svg"));
            QCOMPARE(table.badgePath(QLatin1String(bad)), QString());
        }
    }

    // A document with a round badge at its lower trailing corner: the badge is solid, its
    // dots are cut out of it, and a clear ring parts it from the document.
    void drawsABadgeOnTheIcon()
    {
        SymbolImageProvider provider;
        const int side = 64;
        const QImage image = provider.requestImage(
            QStringLiteral("doc.fill.badge.ellipsis?color=ffffff"), nullptr, QSize(side, side));
        // Coordinates are cut to whole pixels, not rounded, so 35.3 and 35.9 both read pixel 35.
        const auto alpha = [&image](qreal x, qreal y) {
            return image.pixelColor(int(x), int(y)).alpha();
        };
        // With a side of 64 the radius is 16 and the centre 48, so the badge fills the lower right
        // quarter, from 32 to 64 on both axes.
        const qreal radius = side / 4.0;
        const qreal centre = side - radius;
        // The middle dot, and the badge's body above and below it.
        QCOMPARE(alpha(centre, centre), 0);
        // Half a radius is 8 pixels, so these two read rows 40 and 56 of column 48, clear of the
        // row of dots.
        QCOMPARE(alpha(centre, centre - radius / 2), 255);
        QCOMPARE(alpha(centre, centre + radius / 2), 255);
        // The outer dots, either side of the middle one.
        QCOMPARE(alpha(centre - radius * 0.56, centre), 0);
        QCOMPARE(alpha(centre + radius * 0.56, centre), 0);
        // The clear ring towards the document, which is solid beyond it.
        const qreal ring = (radius + 0.03 * side) / std::sqrt(2.0);
        // Dividing by the square root of 2 turns a distance along the diagonal into an offset per
        // axis. Here 17.92 / 1.414 is about 12.67, so the pixel read is (35, 35), just outside the
        // badge's radius of 16.
        QCOMPARE(alpha(centre - ring, centre - ring), 0);
        QCOMPARE(alpha(side * 0.3, side * 0.5), 255);
        // Without a badge the same spot of the document is solid.
        const QImage plain = provider.requestImage(QStringLiteral("doc.fill?color=ffffff"), nullptr,
                                                   QSize(side, side));
        // This is pixel (48, 48), the one read as clear for the middle dot above, so the hole
        // there comes from the badge and not from the document's shape.
        QCOMPARE(plain.pixelColor(int(side * 0.75), int(side * 0.75)).alpha(), 255);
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
                // Pixels on the outline may be partly covered, so the tint is compared just where
                // the pixel is fully opaque.
                if (pixel.alpha() == 255) {
                    ++painted;
                    QCOMPARE(pixel.rgb(), qRgb(255, 0, 0));
                }
            }
        }
        // The colour check above runs for opaque pixels alone and would pass on a blank image;
        // this demands more than 100 of the 1024 pixels.
        QVERIFY(painted > 100);
        // The centre of a lock's body is solid.
        QCOMPARE(image.pixelColor(16, 24).alpha(), 255);
    }

    void gradientIsLighterAtTheTop()
    {
        SymbolImageProvider provider;
        const QImage image = provider.requestImage(
            QStringLiteral("folder.fill?color=0a84ff&gradient=1"), nullptr, QSize(40, 40));
        // Column 20 is the middle of the 40 pixel wide image. The scan keeps the first and last
        // opaque rows, and -1 stands for none found.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(20, y).alpha() == 255) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        // Two different rows are needed, or the lightness below would be compared with itself.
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
        // Any pixel that isn't fully clear is enough, so both loops stop at the first one.
        for (int y = 0; y < 16 && !painted; ++y) {
            for (int x = 0; x < 16 && !painted; ++x)
                painted = image.pixelColor(x, y).alpha() > 0;
        }
        QVERIFY(painted);
    }
};

// The generated main() creates the application object before the tests run. The class is declared
// in a .cpp file, so its moc output has to be included here for the Q_OBJECT parts to be built.
QTEST_MAIN(SymbolsTest)
#include "SymbolsTest.moc"
