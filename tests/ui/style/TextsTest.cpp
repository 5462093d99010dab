#include "core/model/CategoryCatalog.h"
#include "ui/style/CategoryDisplay.h"
#include "ui/style/L10n.h"
#include "ui/window/HelpCommands.h"
#include "ui/window/NavSection.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace brimvale;

Q_DECLARE_METATYPE(RootSpec)

namespace {

CleanCategory categoryWithRoots(std::vector<RootSpec> roots)
{
    return CleanCategory(CategoryID("test"), CategoryGroup::system, "doc", RiskLevel::safeAuto,
                         std::nullopt, DiscoveryStrategy::WholeDirectory{std::move(roots)},
                         RemovalStrategy::deleteImmediately(), 0);
}

// Every key literal in the interface's sources: qsTrId("…") and friends, and "…Key: "…""
// entries of the views' tables.
QSet<QString> keysInSources()
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"((?:qsTrId|qtTrId)\(\s*"([^"]+)\")")),
        QRegularExpression(
            QStringLiteral(R"(L10n(?:\.|::)(?:text|format)\(\s*(?:QStringLiteral\()?"([^"]+)\")")),
        QRegularExpression(QStringLiteral(R"([kK]ey:\s*"([^"]+)\")")),
    };
    QSet<QString> keys;
    for (const char *folder : {"/src/ui", "/src/app"}) {
        QDirIterator it(QStringLiteral(BRIMVALE_SOURCE_DIR) + QLatin1String(folder),
                        {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression &pattern : patterns) {
                for (auto match = pattern.globalMatch(text); match.hasNext();)
                    keys.insert(match.next().captured(1));
            }
        }
    }
    return keys;
}

} // namespace

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(L10n::installTranslator(*QCoreApplication::instance()));
    }

    void lookup()
    {
        QCOMPARE(L10n::text(QStringLiteral("nav.clean")), QStringLiteral("Clean"));
        QCOMPARE(L10n::text(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
        QCOMPARE(L10n::text(QString()), QString());
    }

    void fill_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count") << "%1 items" << QVariantList{qint64(5)} << "5 items";
        QTest::newRow("zero") << "%1" << QVariantList{qint64(0)} << "0";
        QTest::newRow("grouped") << "%L1 snapshots" << QVariantList{qint64(1234567)}
                                 << "1,234,567 snapshots";
        QTest::newRow("plain has no grouping")
            << "%1" << QVariantList{qint64(1234567)} << "1234567";
        QTest::newRow("largest") << "%1" << QVariantList{std::numeric_limits<qint64>::max()}
                                 << "9223372036854775807";
        QTest::newRow("negative") << "%L1" << QVariantList{qint64(-4200)} << "-4,200";
        QTest::newRow("text") << "%1 in %2"
                              << QVariantList{QStringLiteral("a.log"), QStringLiteral("Logs")}
                              << "a.log in Logs";
        QTest::newRow("order given by numbers")
            << "%2 of %1" << QVariantList{qint64(3), qint64(1)} << "1 of 3";
        QTest::newRow("value holding a placeholder")
            << "%1 %2" << QVariantList{QStringLiteral("%2"), QStringLiteral("b")} << "%2 b";
        QTest::newRow("missing value") << "%1 and %3" << QVariantList{qint64(1)} << "1 and %3";
        QTest::newRow("no values") << "100% sure, %1" << QVariantList{} << "100% sure, %1";
        QTest::newRow("not a placeholder")
            << "%% %L %0 %x" << QVariantList{qint64(1)} << "%% %L %0 %x";
        QTest::newRow("whole number from QML") << "%L1" << QVariantList{3000.0} << "3,000";
        QTest::newRow("fraction from QML") << "%1" << QVariantList{2.5} << "2.5";
        QTest::newRow("two digits")
            << "%10" << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, QStringLiteral("ten")} << "ten";
    }
    void fill()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        QCOMPARE(L10n::fill(pattern, values), expected);
    }

    void formatLooksTheKeyUp()
    {
        const QString body = L10n::format(QStringLiteral("snapshot.banner.body"), {qint64(12345)});
        QVERIFY2(body.contains(QStringLiteral("12,345")), qPrintable(body));
        QVERIFY(!body.contains(QLatin1Char('%')));
        QCOMPARE(L10n::format(QStringLiteral("missing.%1"), {qint64(2)}),
                 QStringLiteral("missing.2"));
    }

    void pathSubtitleOfOneRoot_data()
    {
        QTest::addColumn<RootSpec>("root");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home itself") << RootSpec::home("") << "~";
        QTest::newRow("below home") << RootSpec::home("Library/Caches") << "~/Library/Caches";
        QTest::newRow("glob below home")
            << RootSpec(RootSpec::Glob{PathSpec::home("Library/Logs/*.log")})
            << "~/Library/Logs/*.log";
        QTest::newRow("absolute") << RootSpec::absolute("/Library/Logs") << "/Library/Logs";
        QTest::newRow("picked") << RootSpec(RootSpec::Path{PathSpec::picked("x/y")}) << "x/y";
        QTest::newRow("trash") << RootSpec::trashDirectory() << "~/.Trash";
        QTest::newRow("project roots") << RootSpec::projectRoots() << "Project folders";
    }
    void pathSubtitleOfOneRoot()
    {
        QFETCH(RootSpec, root);
        QFETCH(QString, expected);
        QCOMPARE(pathSubtitle(root), expected);
    }

    void theTrashFolderShownIsTheOneInUse()
    {
        QCOMPARE(
            pathSubtitle(RootSpec::trashDirectory(), QStringLiteral("~/.local/share/Trash/files")),
            QStringLiteral("~/.local/share/Trash/files"));
        QCOMPARE(pathSubtitle(RootSpec::home("Library/Caches"), QStringLiteral("~/x")),
                 QStringLiteral("~/Library/Caches"));
    }

    void homeRelative_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below home") << "/home/ann/.local/share/Trash/files"
                                    << "/home/ann"
                                    << "~/.local/share/Trash/files";
        QTest::newRow("home with a slash") << "/home/ann/x"
                                           << "/home/ann/"
                                           << "~/x";
        QTest::newRow("a sibling with the same start") << "/home/anna/x"
                                                       << "/home/ann"
                                                       << "/home/anna/x";
        QTest::newRow("outside home") << "/data/Trash/files"
                                      << "/home/ann"
                                      << "/data/Trash/files";
        QTest::newRow("home itself") << "/home/ann"
                                     << "/home/ann"
                                     << "/home/ann";
        QTest::newRow("root home") << "/x/y"
                                   << "/"
                                   << "/x/y";
    }

    void homeRelative()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(brimvale::homeRelative(path.toStdString(), home.toStdString()), expected);
    }

    void pathSubtitleShowsTheFirstRootOnly()
    {
        QCOMPARE(pathSubtitle(categoryWithRoots({RootSpec::home("a"), RootSpec::absolute("/b")})),
                 QStringLiteral("~/a"));
        QCOMPARE(pathSubtitle(categoryWithRoots({})), QString());
        QCOMPARE(pathSubtitle(*CategoryCatalog::find(CategoryID::cache())),
                 QStringLiteral("~/Library/Caches"));
        QCOMPARE(pathSubtitle(*CategoryCatalog::find(CategoryID::trash())),
                 QStringLiteral("~/.Trash"));
        QCOMPARE(pathSubtitle(*CategoryCatalog::find(CategoryID::buildFolders())),
                 QStringLiteral("Project folders"));
    }

    void consequences()
    {
        QVERIFY(!localizedConsequence(*CategoryCatalog::find(CategoryID::cache())).has_value());
        const std::optional<QString> text =
            localizedConsequence(*CategoryCatalog::find(CategoryID::xcodeArchives()));
        QVERIFY(text.has_value());
        QVERIFY(!text->isEmpty());
        QVERIFY(*text != QStringLiteral("category.xcode.archives.consequence"));
    }

    void riskAndGroupTexts()
    {
        QCOMPARE(localizationKey(RiskLevel::safeAuto), QStringLiteral("risk.safe"));
        QCOMPARE(localizationKey(RiskLevel::reviewRecommended), QStringLiteral("risk.review"));
        QCOMPARE(localizationKey(RiskLevel::userData), QStringLiteral("risk.userData"));
        QCOMPARE(localizedLabel(RiskLevel::safeAuto), QStringLiteral("Safe"));
        QCOMPARE(localizedTitle(CategoryGroup::system), QStringLiteral("System"));
        QCOMPARE(localizedTitle(CategoryGroup::androidDev),
                 L10n::text(QStringLiteral("group.androidDev")));
    }

    // Every key the interface uses has an English text: a missing one would show the key.
    void pluralTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QString partial = QStringLiteral("clean.done.partial");
        QTest::newRow("one") << partial << 1
                             << QStringLiteral("Clean-up finished: 1 item could not be removed");
        QTest::newRow("two") << partial << 2
                             << QStringLiteral("Clean-up finished: 2 items could not be removed");
        QTest::newRow("many") << partial << 23
                              << QStringLiteral("Clean-up finished: 23 items could not be removed");
    }

    void pluralTexts()
    {
        QFETCH(QString, key);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(qtTrId(key.toUtf8().constData(), count), expected);
    }

    void everyKeyHasAnEnglishText()
    {
        QSet<QString> keys = keysInSources();
        QVERIFY2(keys.contains(QStringLiteral("safety.never.title")),
                 "the source scan found nothing");
        for (NavSection section : allCases<NavSection>)
            keys << titleKey(section) << helpKey(section);
        for (const HelpCommands::Item &item : HelpCommands::table())
            keys << item.titleKey;
        for (RiskLevel risk : allCases<RiskLevel>)
            keys << localizationKey(risk);
        for (CategoryGroup group : allCases<CategoryGroup>)
            keys << QString::fromStdString(localizationKey(group));
        for (const CleanCategory &category : CategoryCatalog::all()) {
            keys << QString::fromStdString(category.nameKey())
                 << QString::fromStdString(category.tooltipKey());
            if (const auto consequence = category.consequenceKey())
                keys << QString::fromStdString(*consequence);
        }
        keys.remove(QStringLiteral("Brimvale"));
        QStringList missing;
        for (const QString &key : keys) {
            if (L10n::text(key) == key)
                missing << key;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TextsTest)
#include "TextsTest.moc"
