/*
 * Checks the texts that the interface shows: lookup by key, filling in values, plural forms, and
 * the labels made for paths, risks and category groups. Most tests are tables, where a function
 * ending in _data supplies rows to the test of the same name. Two tests instead scan the program's
 * own sources for key literals and look each one up, so a key added to the interface without a
 * text fails here. They rely on L10n::text returning the key itself when it has no text. All
 * expected strings assume the US English locale and the translator that initTestCase sets up
 * first.
 */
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

// Lets a RootSpec be stored in a QVariant, which the "root" column of pathSubtitleOfOneRoot_data
// needs. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(RootSpec)

namespace {

// Builds a category in which just the roots vary; the other arguments are fixed fillers that the
// path tests don't look at.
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
    // In each pattern the first capture is the key. The second accepts both the QML form
    // L10n.text("a.b") and the C++ form L10n::text(QStringLiteral("a.b")). The third is not
    // anchored at its start, so it finds "titleKey:" as well as "key:". A key put together at run
    // time matches none of them.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"((?:qsTrId|qtTrId)\(\s*"([^"]+)\")")),
        QRegularExpression(QStringLiteral(
            R"(L10n(?:\.|::)(?:text|format|plural)\(\s*(?:QStringLiteral\()?"([^"]+)\")")),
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
                // A file can hold many keys, so each pattern runs over the whole text; the set
                // merges repeats.
                for (auto match = pattern.globalMatch(text); match.hasNext();)
                    keys.insert(match.next().captured(1));
            }
        }
    }
    return keys;
}

// The keys that the interface's sources look up with the given function (a pattern, such
// as "L10n\\.plural").
QSet<QString> keysLookedUpWith(const QString &function)
{
    // The function goes into the expression as it is, so a group in it must be non-capturing, as
    // in (?:format|text). A capturing group would become number 1 and push the key out of
    // captured(1).
    const QRegularExpression pattern(
        QStringLiteral(R"(%1\(\s*(?:QStringLiteral\()?"([^"]+)\")").arg(function));
    QSet<QString> keys;
    // Covers a smaller area than keysInSources: the ui folder alone, and no header files.
    QDirIterator it(QStringLiteral(BRIMVALE_SOURCE_DIR "/src/ui"),
                    {QStringLiteral("*.qml"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = pattern.globalMatch(text); match.hasNext();)
            keys.insert(match.next().captured(1));
    }
    return keys;
}

} // namespace

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slot of this name once, before the other tests and their data functions.
    // The fixed locale makes "1,234,567" the right grouping on any machine, and without the
    // translator a lookup would give back the bare key.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(L10n::installTranslator(*QCoreApplication::instance()));
    }

    void lookup()
    {
        QCOMPARE(L10n::text(QStringLiteral("nav.clean")), QStringLiteral("Clean"));
        // A key without a text comes back unchanged. everyKeyHasAnEnglishText depends on this to
        // tell which keys are missing.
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
        // The L in "%L1" asks for the locale's grouping; the next row shows that "%1" writes the
        // same number as bare digits.
        QTest::newRow("grouped") << "%L1 snapshots" << QVariantList{qint64(1234567)}
                                 << "1,234,567 snapshots";
        QTest::newRow("plain has no grouping")
            << "%1" << QVariantList{qint64(1234567)} << "1234567";
        // The value is 2^63 - 1. A detour through a double, which holds about 16 digits, would
        // change the last ones.
        QTest::newRow("largest") << "%1" << QVariantList{std::numeric_limits<qint64>::max()}
                                 << "9223372036854775807";
        QTest::newRow("negative") << "%L1" << QVariantList{qint64(-4200)} << "-4,200";
        QTest::newRow("text") << "%1 in %2"
                              << QVariantList{QStringLiteral("a.log"), QStringLiteral("Logs")}
                              << "a.log in Logs";
        // The number picks the value, not the place in the text: "%2" comes first here yet takes
        // the second value, 1.
        QTest::newRow("order given by numbers")
            << "%2 of %1" << QVariantList{qint64(3), qint64(1)} << "1 of 3";
        // Values must go in during a single pass. Chained QString::arg calls would turn "%1 %2"
        // into "%2 %2" and then into "b b"; the inserted "%2" has to stay as it is.
        QTest::newRow("value holding a placeholder")
            << "%1 %2" << QVariantList{QStringLiteral("%2"), QStringLiteral("b")} << "%2 b";
        // A placeholder whose number is beyond the list stays visible, here "%3" with one value
        // given.
        QTest::newRow("missing value") << "%1 and %3" << QVariantList{qint64(1)} << "1 and %3";
        QTest::newRow("no values") << "100% sure, %1" << QVariantList{} << "100% sure, %1";
        // Numbering starts at 1, so "%0" is plain text, and so is an L with no digit after it. A
        // doubled percent sign is not an escape and keeps both signs.
        QTest::newRow("not a placeholder")
            << "%% %L %0 %x" << QVariantList{qint64(1)} << "%% %L %0 %x";
        // Numbers from QML arrive as doubles. A whole one must be written like an integer, without
        // decimals, while 2.5 in the next row keeps its fraction.
        QTest::newRow("whole number from QML") << "%L1" << QVariantList{3000.0} << "3,000";
        QTest::newRow("fraction from QML") << "%1" << QVariantList{2.5} << "2.5";
        // Both digits belong to the placeholder. Reading just "%1" would insert the first value
        // and leave the 0, giving "10" instead of "ten".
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
        // The result holds "12,345" just when the key was found and its text asks for grouping;
        // the bare key or "12345" would fail.
        const QString body =
            L10n::format(QStringLiteral("clean.acrossCategories"), {qint64(12345)});
        QVERIFY2(body.contains(QStringLiteral("12,345")), qPrintable(body));
        QVERIFY(!body.contains(QLatin1Char('%')));
        // With no text the key itself serves as the pattern and still gets its values, so
        // "missing.%1" becomes "missing.2".
        QCOMPARE(L10n::format(QStringLiteral("missing.%1"), {qint64(2)}),
                 QStringLiteral("missing.2"));
    }

    // The texts that name a count read in the count's plural form, the count written in
    // the locale's grouping, whatever its size.
    void pluralTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        const QString sim = QStringLiteral("developer.alert.sim.message");
        // The ending shared by the plural rows. The row for one spells its sentence out, because
        // "their" changes to "its" along with the noun.
        const QString simTail = QStringLiteral(
            " will be deleted with their apps, files and settings. This cannot be undone.");
        // English uses the plural form for zero.
        QTest::newRow("no simulators")
            << sim << QVariantList{qint64(0)} << QStringLiteral("0 simulators") + simTail;
        QTest::newRow("one simulator") << sim << QVariantList{qint64(1)}
                                       << "1 simulator will be deleted with its apps, files and "
                                          "settings. This cannot be undone.";
        QTest::newRow("two simulators")
            << sim << QVariantList{qint64(2)} << QStringLiteral("2 simulators") + simTail;
        QTest::newRow("many simulators") << sim << QVariantList{qint64(1234567)}
                                         << QStringLiteral("1,234,567 simulators") + simTail;
        // The expected text is computed, not written out: a count of 1.0 from QML must read just
        // like the integer 1. The translator is already installed when this row is built.
        QTest::newRow("one simulator from QML")
            << sim << QVariantList{1.0} << L10n::plural(sim, {qint64(1)});
        // The form follows the whole number, not its last digit: 11 ends in 1 but is plural.
        QTest::newRow("eleven simulators")
            << sim << QVariantList{qint64(11)} << QStringLiteral("11 simulators") + simTail;
        // The count doesn't fit in 32 bits. Cut to an int it would read 705,032,705, which is
        // 5,000,000,001 less 2^32.
        QTest::newRow("one beyond an int") << sim << QVariantList{qint64(5'000'000'001)}
                                           << QStringLiteral("5,000,000,001 simulators") + simTail;
        QTest::newRow("largest count")
            << sim << QVariantList{std::numeric_limits<qint64>::max()}
            << QStringLiteral("9,223,372,036,854,775,807 simulators") + simTail;
        // The singular belongs to exactly 1, so -1 takes the plural form.
        QTest::newRow("negative count")
            << sim << QVariantList{qint64(-1)} << QStringLiteral("-1 simulators") + simTail;

        const QString stale = QStringLiteral("developer.alert.stale.message");
        QTest::newRow("no records")
            << stale << QVariantList{qint64(0)}
            << "0 records will be removed from the simulator tool's device list.";
        QTest::newRow("one record")
            << stale << QVariantList{qint64(1)}
            << "1 record will be removed from the simulator tool's device list.";
        QTest::newRow("two records")
            << stale << QVariantList{qint64(2)}
            << "2 records will be removed from the simulator tool's device list.";
        QTest::newRow("many records")
            << stale << QVariantList{qint64(40000)}
            << "40,000 records will be removed from the simulator tool's device list.";

        const QString runtime = QStringLiteral("developer.alert.runtime.message");
        // The first value is the count and chooses the form; the second is a finished size text
        // that is inserted as given and has no say in the form.
        QTest::newRow("no runtimes")
            << runtime << QVariantList{qint64(0), QStringLiteral("Zero KB")}
            << "0 runtimes will be deleted, freeing Zero KB. Xcode can download them again.";
        QTest::newRow("one runtime")
            << runtime << QVariantList{qint64(1), QStringLiteral("7.5 GB")}
            << "1 runtime will be deleted, freeing 7.5 GB. Xcode can download it again.";
        QTest::newRow("two runtimes")
            << runtime << QVariantList{qint64(2), QStringLiteral("4 KB")}
            << "2 runtimes will be deleted, freeing 4 KB. Xcode can download them again.";
        QTest::newRow("many runtimes")
            << runtime << QVariantList{qint64(1000), QStringLiteral("12 TB")}
            << "1,000 runtimes will be deleted, freeing 12 TB. Xcode can download them again.";
        // "%n" is the mark that Qt's translations use for the count. Inside an inserted value it
        // must survive, so the count can't be filled in after the size.
        QTest::newRow("size text holding a placeholder")
            << runtime << QVariantList{qint64(1), QStringLiteral("%n")}
            << "1 runtime will be deleted, freeing %n. Xcode can download it again.";

        const QString avd = QStringLiteral("developer.alert.avd.message");
        QTest::newRow("no virtual devices")
            << avd << QVariantList{qint64(0)}
            << "0 virtual devices will be moved to the Trash with their settings files.";
        QTest::newRow("one virtual device")
            << avd << QVariantList{qint64(1)}
            << "1 virtual device will be moved to the Trash with its settings files.";
        QTest::newRow("two virtual devices")
            << avd << QVariantList{qint64(2)}
            << "2 virtual devices will be moved to the Trash with their settings files.";
        QTest::newRow("many virtual devices")
            << avd << QVariantList{qint64(25000)}
            << "25,000 virtual devices will be moved to the Trash with their settings files.";

        const QString banner = QStringLiteral("snapshot.banner.body");
        // Begins after the number, so the rows append it to "keeps 0", "keeps 2" and so on. The
        // singular differs in two places, "snapshot" and "it".
        const QString many = QStringLiteral(
            " local snapshots. Space freed now may show up only after the system removes them.");
        QTest::newRow("no snapshots")
            << banner << QVariantList{qint64(0)} << "The start-up disk keeps 0" + many;
        QTest::newRow("one snapshot") << banner << QVariantList{qint64(1)}
                                      << "The start-up disk keeps 1 local snapshot. Space freed "
                                         "now may show up only after the system removes it.";
        QTest::newRow("two snapshots")
            << banner << QVariantList{qint64(2)} << "The start-up disk keeps 2" + many;
        QTest::newRow("many snapshots") << banner << QVariantList{qint64(123456789)}
                                        << "The start-up disk keeps 123,456,789" + many;

        const QString partial = QStringLiteral("clean.done.partial");
        QTest::newRow("one item not removed")
            << partial << QVariantList{qint64(1)}
            << QStringLiteral("Clean-up finished: 1 item could not be removed");
        QTest::newRow("two items not removed")
            << partial << QVariantList{qint64(2)}
            << QStringLiteral("Clean-up finished: 2 items could not be removed");
        // Checks the grouping as well as the form: 2300 is written "2,300".
        QTest::newRow("many items not removed")
            << partial << QVariantList{qint64(2300)}
            << QStringLiteral("Clean-up finished: 2,300 items could not be removed");
    }

    void pluralTexts()
    {
        QFETCH(QString, key);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        QCOMPARE(L10n::plural(key, values), expected);
    }

    void pluralOfAKeyWithoutText()
    {
        // As with text(), an unknown key comes back unchanged, and an empty key gives an empty
        // text.
        QCOMPARE(L10n::plural(QStringLiteral("no.such.key"), {qint64(2)}),
                 QStringLiteral("no.such.key"));
        QCOMPARE(L10n::plural(QString(), {qint64(2)}), QString());
        // Without a count the text still comes, in its first form.
        QVERIFY(!L10n::plural(QStringLiteral("developer.alert.avd.message"), {}).isEmpty());
    }

    // A text with plural forms looked up without its count would show its "%n"; one
    // looked up with a count must have a form for one and another for more.
    void pluralTextsAreLookedUpWithTheirCount()
    {
        // The alternation covers the dot used in QML and the double colon used in C++.
        const QSet<QString> plurals = keysLookedUpWith(QStringLiteral(R"(L10n(?:\.|::)plural)"));
        // These two known keys prove that the scan read the sources; an empty set would skip the
        // loop and pass.
        QVERIFY(plurals.contains(QStringLiteral("developer.alert.sim.message")));
        QVERIFY(plurals.contains(QStringLiteral("snapshot.banner.body")));
        for (const QString &key : plurals) {
            // The second value is there for texts that also take a size, such as the runtime
            // message.
            const QString one = L10n::plural(key, {qint64(1), QStringLiteral("1 KB")});
            const QString two = L10n::plural(key, {qint64(2), QStringLiteral("1 KB")});
            QVERIFY2(one.contains(QLatin1Char('1')) && two.contains(QLatin1Char('2')),
                     qPrintable(key));
            // Changing the 1 to a 2 must not give the text for two. "1 simulator" becomes "2
            // simulator", which differs from "2 simulators", while a text with a single form, such
            // as "1 items", would come out equal and fail.
            QVERIFY2(QString(one).replace(QLatin1Char('1'), QLatin1Char('2')) != two,
                     qPrintable(key + QStringLiteral(": one form only")));
        }
        QStringList withoutCount;
        for (const QString &function : {QStringLiteral(R"(L10n(?:\.|::)(?:format|text))"),
                                        QStringLiteral("(?:qsTrId|qtTrId)")}) {
            for (const QString &key : keysLookedUpWith(function)) {
                // text() fills nothing in, so a text with plural forms still shows its count mark
                // here: "%n", or "%Ln" for the grouped form.
                if (L10n::text(key).contains(QLatin1String("%n"))
                    || L10n::text(key).contains(QLatin1String("%Ln")))
                    withoutCount << key;
            }
        }
        // A QSet has no fixed order, so sorting keeps the failure message the same from run to
        // run.
        withoutCount.sort();
        QVERIFY2(withoutCount.isEmpty(), qPrintable(withoutCount.join(QStringLiteral(", "))));
    }

    void pathSubtitleOfOneRoot_data()
    {
        QTest::addColumn<RootSpec>("root");
        QTest::addColumn<QString>("expected");
        // An empty path below home gives "~" alone, with no slash after it.
        QTest::newRow("home itself") << RootSpec::home("") << "~";
        QTest::newRow("below home") << RootSpec::home("Library/Caches") << "~/Library/Caches";
        // A glob is shown as its pattern; it isn't expanded to the files it matches.
        QTest::newRow("glob below home")
            << RootSpec(RootSpec::Glob{PathSpec::home("Library/Logs/*.log")})
            << "~/Library/Logs/*.log";
        QTest::newRow("absolute") << RootSpec::absolute("/Library/Logs") << "/Library/Logs";
        // A picked path is shown as it is, with neither "~/" nor a leading slash.
        QTest::newRow("picked") << RootSpec(RootSpec::Path{PathSpec::picked("x/y")}) << "x/y";
        QTest::newRow("trash") << RootSpec::trashDirectory() << "~/.Trash";
        // This root has no single path to show, so a label takes its place.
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
        // The optional second argument replaces the default "~/.Trash" for a trash root. The check
        // after it shows that other kinds of root ignore it.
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
        // Comparing the start of the text isn't enough: "/home/anna/x" begins with "/home/ann",
        // but the next character is "a" and not a slash, so the path isn't below home.
        QTest::newRow("a sibling with the same start") << "/home/anna/x"
                                                       << "/home/ann"
                                                       << "/home/anna/x";
        QTest::newRow("outside home") << "/data/Trash/files"
                                      << "/home/ann"
                                      << "/data/Trash/files";
        // Just paths below home are shortened. Home itself stays whole, unlike the "~" that
        // pathSubtitle gives for an empty home root.
        QTest::newRow("home itself") << "/home/ann"
                                     << "/home/ann"
                                     << "/home/ann";
        // With "/" as home every absolute path would lie below it, so nothing is shortened.
        QTest::newRow("root home") << "/x/y"
                                   << "/"
                                   << "/x/y";
    }

    void homeRelative()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        // The namespace is required: inside this class the plain name means the test slot, which
        // hides the function under test.
        QCOMPARE(brimvale::homeRelative(path.toStdString(), home.toStdString()), expected);
    }

    void pathSubtitleShowsTheFirstRootOnly()
    {
        QCOMPARE(pathSubtitle(categoryWithRoots({RootSpec::home("a"), RootSpec::absolute("/b")})),
                 QStringLiteral("~/a"));
        // A category without roots gives an empty subtitle, so the first root must not be read
        // without checking that there is one.
        QCOMPARE(pathSubtitle(categoryWithRoots({})), QString());
        // The result of find() is dereferenced unchecked, so the ids used here have to stay in the
        // catalogue.
        QCOMPARE(pathSubtitle(*CategoryCatalog::find(CategoryID::cache())),
                 QStringLiteral("~/Library/Caches"));
        QCOMPARE(pathSubtitle(*CategoryCatalog::find(CategoryID::trash())),
                 QStringLiteral("~/.Trash"));
        QCOMPARE(pathSubtitle(*CategoryCatalog::find(CategoryID::buildFolders())),
                 QStringLiteral("Project folders"));
    }

    void consequences()
    {
        // A category without a consequence yields no value at all, as opposed to an empty string.
        QVERIFY(!localizedConsequence(*CategoryCatalog::find(CategoryID::cache())).has_value());
        const std::optional<QString> text =
            localizedConsequence(*CategoryCatalog::find(CategoryID::xcodeArchives()));
        QVERIFY(text.has_value());
        QVERIFY(!text->isEmpty());
        // Getting the key back would mean that its text is missing.
        QVERIFY(*text != QStringLiteral("category.xcode.archives.consequence"));
    }

    void riskAndGroupTexts()
    {
        QCOMPARE(localizationKey(RiskLevel::safeAuto), QStringLiteral("risk.safe"));
        QCOMPARE(localizationKey(RiskLevel::reviewRecommended), QStringLiteral("risk.review"));
        QCOMPARE(localizationKey(RiskLevel::userData), QStringLiteral("risk.userData"));
        QCOMPARE(localizedLabel(RiskLevel::safeAuto), QStringLiteral("Safe"));
        QCOMPARE(localizedTitle(CategoryGroup::system), QStringLiteral("System"));
        // Compared with the looked-up text, so rewording that title doesn't break this line;
        // "System" above is fixed.
        QCOMPARE(localizedTitle(CategoryGroup::androidDev),
                 L10n::text(QStringLiteral("group.androidDev")));
    }

    // Every key the interface uses has an English text: a missing one would show the key.
    void everyKeyHasAnEnglishText()
    {
        // The scan finds keys written as literals next to a lookup or a key entry. Keys that C++
        // functions and tables return are added below, since the patterns may not see them.
        QSet<QString> keys = keysInSources();
        // A key known to be in the sources. If the folder were wrong the scan would return
        // nothing, and the test would pass on far fewer keys.
        QVERIFY2(keys.contains(QStringLiteral("safety.never.title")),
                 "the source scan found nothing");
        for (NavSection section : allCases<NavSection>)
            keys << titleKey(section) << helpKey(section);
        for (const HelpCommands::Item &item : HelpCommands::table())
            keys << item.titleKey;
        for (RiskLevel risk : allCases<RiskLevel>)
            keys << localizationKey(risk);
        // The overload for groups returns a std::string, unlike the one for risks, hence the
        // conversion.
        for (CategoryGroup group : allCases<CategoryGroup>)
            keys << QString::fromStdString(localizationKey(group));
        for (const CleanCategory &category : CategoryCatalog::all()) {
            keys << QString::fromStdString(category.nameKey())
                 << QString::fromStdString(category.tooltipKey());
            // The consequence key is optional; a category without one adds just its name and
            // tooltip keys.
            if (const auto consequence = category.consequenceKey())
                keys << QString::fromStdString(*consequence);
        }
        // Taken out before the check, so this entry needs no text that differs from itself.
        keys.remove(QStringLiteral("Brimvale"));
        QStringList missing;
        for (const QString &key : keys) {
            // A missing text shows up as the key itself. A text worded exactly like its key would
            // therefore be reported too.
            if (L10n::text(key) == key)
                missing << key;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

// This main() creates a QCoreApplication, the instance that initTestCase hands to
// installTranslator. No window system is needed, so a test that draws doesn't belong in this
// class.
QTEST_GUILESS_MAIN(TextsTest)
#include "TextsTest.moc"
