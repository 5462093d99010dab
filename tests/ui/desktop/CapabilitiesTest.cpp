/*
 * Checks small desktop helpers without opening a window or a real page. The capability and title
 * tests run one body over rows of a data table; the others are single checks. State shared by the
 * whole process, namely an environment variable and the installed translator, is changed and put
 * back within the test that needs it. Requests to open pages go to a recording opener, whose list
 * is then compared with the expected addresses.
 */
#include "support/ui/RecordingUrlOpener.h"
#include "ui/desktop/AppCapabilities.h"
#include "ui/desktop/AppSupportLinks.h"
#include "ui/window/HelpCommands.h"
#include "ui/window/WindowTitle.h"

#include <QTest>
#include <QTranslator>

using namespace brimvale;

namespace {

using Environment = std::map<std::string, std::string>;

// A string table that knows one message.
class OneMessageTable final : public QTranslator
{
public:
    OneMessageTable(QString key, QString text)
        : m_key(std::move(key))
        , m_text(std::move(text))
    { }

    // Context, disambiguation and plural count are ignored; only the source text is matched. A
    // null string is how a QTranslator says it has no translation, so callers can tell "not found"
    // from a found text.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QString::fromUtf8(sourceText) == m_key ? m_text : QString();
    }
    // The base class answers from loaded translation data. Nothing is loaded here, so without this
    // override the table would report itself as empty.
    bool isEmpty() const override { return false; }

private:
    QString m_key;
    QString m_text;
};

} // namespace

class CapabilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void detectedFromEnvironment_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<bool>("store");
        QTest::newRow("empty environment") << Environment{} << false;
        QTest::newRow("other variables") << Environment{{"HOME", "/home/u"}, {"X", "1"}} << false;
        // Presence decides, not content: an empty value still means the store, and the name is
        // matched with its letter case.
        QTest::newRow("set, empty value") << Environment{{"APP_SANDBOX_CONTAINER_ID", ""}} << true;
        QTest::newRow("set") << Environment{{"APP_SANDBOX_CONTAINER_ID", "com.x"}} << true;
        QTest::newRow("other letter case")
            << Environment{{"app_sandbox_container_id", "x"}} << false;
    }
    void detectedFromEnvironment()
    {
        QFETCH(Environment, environment);
        QFETCH(bool, store);
        QVERIFY(AppCapabilities::detected(environment)
                == (store ? AppCapabilities::appStore() : AppCapabilities::directDistribution()));
    }

    void detectedReadsTheProcessEnvironment()
    {
        // Set but empty, the same case as in the table, now read through the overload without
        // arguments. Unsetting it afterwards gives the opposite case and leaves nothing behind for
        // later tests.
        qputenv("APP_SANDBOX_CONTAINER_ID", "");
        QVERIFY(AppCapabilities::detected() == AppCapabilities::appStore());
        qunsetenv("APP_SANDBOX_CONTAINER_ID");
        QVERIFY(AppCapabilities::detected() == AppCapabilities::directDistribution());
    }

    void presetsAndEquality()
    {
        QVERIFY(AppCapabilities::appStore() == AppCapabilities(false, false, false, true));
        QVERIFY(AppCapabilities::directDistribution() == AppCapabilities(true, true, true, false));
        const AppCapabilities store = AppCapabilities::appStore();
        for (int flag = 0; flag < 4; ++flag) {
            // Each round starts from a fresh copy and flips a single flag, so a comparison that
            // skipped one field would fail in that field's round, and the message gives its index.
            AppCapabilities other = store;
            bool *fields[] = {&other.showsAdmin, &other.allowsSubprocess,
                              &other.allowsAbsoluteRoots, &other.requiresFolderGrant};
            *fields[flag] = !*fields[flag];
            QVERIFY2(!(other == store), qPrintable(QStringLiteral("flag %1").arg(flag)));
        }
    }

    void supportLinks()
    {
        const QUrl guide = AppSupportLinks::userGuideURL();
        const QUrl privacy = AppSupportLinks::privacyPolicyURL();
        for (const QUrl &url : {guide, privacy}) {
            QVERIFY(url.isValid());
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            QVERIFY(!url.host().isEmpty());
            QVERIFY(url.query().isEmpty());
        }
        QCOMPARE(guide.path(), QStringLiteral("/ambrettoweave/help.html"));
        QCOMPARE(privacy.path(), QStringLiteral("/ambrettoweave/privacy.html"));
        // Compares addresses, not values: the accessor has to return a reference to one lasting
        // object, not build a new one per call.
        QCOMPARE(&AppSupportLinks::userGuideURL(), &AppSupportLinks::userGuideURL());
    }

    void helpCommandsOpenTheirPagesInOrder()
    {
        test::RecordingUrlOpener opener;
        HelpCommands commands(opener);
        const QVariantList items = commands.items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toMap().value(QStringLiteral("titleKey")).toString(),
                 QStringLiteral("help.userGuide"));
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("titleKey")).toString(),
                 QStringLiteral("help.privacyPolicy"));

        commands.trigger(0);
        commands.trigger(1);
        QCOMPARE(
            opener.opened,
            (QList<QUrl>{AppSupportLinks::userGuideURL(), AppSupportLinks::privacyPolicyURL()}));

        // A page that cannot open is passed over; an unknown item opens nothing.
        opener.succeeds = false;
        commands.trigger(0);
        commands.trigger(2);
        commands.trigger(-1);
        // Two pages from the first triggers plus the refused attempt at item 0, which the opener
        // records although it reports failure, make 3. Indexes 2 and -1 lie outside the two items
        // and add nothing.
        QCOMPARE(opener.opened.size(), 3);
    }

    void windowTitle_data()
    {
        QTest::addColumn<QString>("tableKey");
        QTest::addColumn<QString>("tableText");
        QTest::addColumn<QString>("title");
        // An empty key stands for a null table in the test body, where the title falls back to the
        // plain name.
        QTest::newRow("no table") << QString() << QString() << QStringLiteral("Brimvale");
        QTest::newRow("table without the key")
            << QStringLiteral("other") << QStringLiteral("x") << QStringLiteral("Brimvale");
        QTest::newRow("table with the key")
            << QStringLiteral("Brimvale") << QStringLiteral("Brimvale Cleaner")
            << QStringLiteral("Brimvale Cleaner");
    }
    void windowTitle()
    {
        QFETCH(QString, tableKey);
        QFETCH(QString, tableText);
        QFETCH(QString, title);
        // The interface's table holds a text for the key too; the title never uses it.
        OneMessageTable interfaceTable(QStringLiteral("Brimvale"),
                                       QStringLiteral("from the interface table"));
        QCoreApplication::installTranslator(&interfaceTable);
        if (tableKey.isEmpty()) {
            QCOMPARE(brimvale::windowTitle(nullptr), title);
        } else {
            OneMessageTable appTable(tableKey, tableText);
            QCOMPARE(brimvale::windowTitle(&appTable), title);
        }
        // The table is a local object, so it must not stay installed after the test. If a
        // comparison above returns early, QTranslator's destructor removes it.
        QCoreApplication::removeTranslator(&interfaceTable);
    }
};

QTEST_GUILESS_MAIN(CapabilitiesTest)
#include "CapabilitiesTest.moc"
