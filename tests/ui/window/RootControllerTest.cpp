/*
 * Checks which sections and categories a root controller and its clean model offer under two
 * capability sets, direct distribution and app store, and how selection moves between the
 * sections. Qt Test calls the slots in the order they are declared, and they share one
 * process-wide state: the subprocess capability, which the first slot finds off and leaves on for
 * those after it. Each slot builds its own models or controllers, so nothing else carries over. A
 * slot that changes the process capability must not be put ahead of the first one.
 */
#include "ui/window/RootController.h"

#include "core/model/CategoryCatalog.h"
#include "core/process/ProcessCapability.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace brimvale;

namespace {

bool offersCategory(const CleanerViewModel &model, const CategoryID &id)
{
    const auto &categories = model.categories();
    return std::any_of(categories.begin(), categories.end(),
                       [&](const CleanCategory &c) { return c.id == id; });
}

} // namespace

class RootControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the process has not declared that it may launch tools yet.
    void toolCategoriesNeedTheProcessCapability()
    {
        // Guards the premise: if something had already declared the capability, the missing
        // category below would prove nothing.
        QVERIFY(!ProcessCapability::current().allowsSubprocess);
        const CleanerViewModel model(AppCapabilities::directDistribution());
        QVERIFY(!offersCategory(model, CategoryID::simulatorRuntimes()));

        // Cleared before configure is called, so that a value inherited from the launching
        // environment cannot bear on the result.
        qunsetenv("APP_SANDBOX_CONTAINER_ID");
        ProcessCapability::configure(true);
        // A new model is built after the declaration; whether the earlier one would notice the
        // change is not tested.
        const CleanerViewModel allowed(AppCapabilities::directDistribution());
        QVERIFY(offersCategory(allowed, CategoryID::simulatorRuntimes()));
        // The process may launch tools by now, so only the app store capabilities can keep the
        // category out.
        const CleanerViewModel store(AppCapabilities::appStore());
        QVERIFY(!offersCategory(store, CategoryID::simulatorRuntimes()));
    }

    void cleanModelStartsWithTheDefaultEnabledCategories()
    {
        for (const AppCapabilities &capabilities :
             {AppCapabilities::directDistribution(), AppCapabilities::appStore()}) {
            CleanerViewModel model(capabilities);
            // Launching tools takes both the edition's and the process's permission. Reading the
            // current process state, not a fixed value, keeps the expectation right when this slot
            // is run alone.
            const ScanCapabilities scan{capabilities.allowsSubprocess
                                            && ProcessCapability::current().allowsSubprocess,
                                        capabilities.allowsAbsoluteRoots};
            // Compares only the number of categories, not which ones they are.
            QCOMPARE(model.categories().size(), CategoryCatalog::available(scan).size());
            std::set<CategoryID> expected;
            for (const CleanCategory &category : model.categories()) {
                if (category.defaultEnabled)
                    expected.insert(category.id);
            }
            // Without this, a catalog with no default categories would pass, as two empty sets are
            // equal.
            QVERIFY(!expected.empty());
            QVERIFY(model.enabled() == expected);
            QVERIFY(!model.folderAccess().url().has_value());
        }
    }

    void visibleSections()
    {
        const RootController direct(AppCapabilities::directDistribution());
        // Comparing vectors fixes the order of the sections as well as their presence.
        QVERIFY(direct.visibleSections()
                == (std::vector<NavSection>{NavSection::clean, NavSection::largeFiles,
                                            NavSection::developer, NavSection::admin}));
        const RootController store(AppCapabilities::appStore());
        QVERIFY(store.visibleSections()
                == (std::vector<NavSection>{NavSection::clean, NavSection::largeFiles,
                                            NavSection::developer}));

        const QVariantList items = store.visibleSectionItems();
        QCOMPARE(items.size(), 3);
        // A missing key yields an empty string here, so a renamed key fails the comparisons below.
        const QVariantMap first = items.at(0).toMap();
        QCOMPARE(first.value(QStringLiteral("section")).toString(), QStringLiteral("clean"));
        QCOMPARE(first.value(QStringLiteral("titleKey")).toString(), QStringLiteral("nav.clean"));
        QCOMPARE(first.value(QStringLiteral("helpKey")).toString(),
                 QStringLiteral("nav.help.clean"));
        QCOMPARE(first.value(QStringLiteral("icon")).toString(), QStringLiteral("sparkles"));
    }

    void showsAdminConvenience()
    {
        QVERIFY(RootController(true).capabilities() == AppCapabilities::directDistribution());
        QVERIFY(RootController(false).capabilities() == AppCapabilities::appStore());
    }

    void navSectionTable()
    {
        QCOMPARE(titleKey(NavSection::largeFiles), QStringLiteral("nav.largeFiles"));
        QCOMPARE(helpKey(NavSection::admin), QStringLiteral("nav.help.admin"));
        QCOMPARE(iconName(NavSection::largeFiles), QStringLiteral("doc.fill"));
        QCOMPARE(iconName(NavSection::developer), QStringLiteral("iphone.gen3"));
        QCOMPARE(iconName(NavSection::admin), QStringLiteral("lock.shield.fill"));
        // Covers every enumerator, so a new section is checked for a lossless round trip without
        // editing this test.
        for (NavSection section : allCases<NavSection>)
            QCOMPARE(fromRawValue<NavSection>(rawValue(section)),
                     std::optional<NavSection>(section));
        // Matching is exact: a different case, an empty string, a trailing space or an underscore
        // gives no section.
        for (const char *raw : {"Clean", "", "admin ", "large_files", "largefiles"})
            QVERIFY2(!fromRawValue<NavSection>(std::string_view(raw)).has_value(), raw);
    }

    void selectionAndTheWayBackToClean()
    {
        RootController root(AppCapabilities::directDistribution());
        QSignalSpy changed(&root, &RootController::selectionChanged);
        QCOMPARE(root.selection(), NavSection::clean);
        QCOMPARE(root.selectionRaw(), QStringLiteral("clean"));

        // Choosing the section already shown emits no signal.
        root.select(QStringLiteral("clean"));
        QCOMPARE(changed.count(), 0);
        root.select(QStringLiteral("developer"));
        QCOMPARE(root.selection(), NavSection::developer);
        QCOMPARE(changed.count(), 1);
        // Admin is offered under these capabilities, so it is the capital letter alone that gets
        // this refused, and the selection stays where it was.
        root.select(QStringLiteral("Admin"));
        QCOMPARE(root.selection(), NavSection::developer);
        root.openClean();
        QCOMPARE(root.selection(), NavSection::clean);
        // The count runs over the whole slot: one for developer, none for the refused name, one
        // for the return to clean.
        QCOMPARE(changed.count(), 2);
    }

    void adminIsUnreachableWhenNotOffered()
    {
        RootController root(AppCapabilities::appStore());
        // Both overloads are tried, since refusing only the string form would leave the enum form
        // open.
        root.select(NavSection::admin);
        QCOMPARE(root.selection(), NavSection::clean);
        root.select(QStringLiteral("admin"));
        QCOMPARE(root.selection(), NavSection::clean);
    }

    void modelsAreMadeOnceAndOwnedByTheController()
    {
        RootController root(AppCapabilities::appStore());
        // The admin model exists even though this edition does not offer its section.
        const QList<QObject *> models{root.cleanVM(), root.largeFilesVM(), root.developerVM(),
                                      root.adminVM()};
        for (QObject *model : models) {
            QVERIFY(model != nullptr);
            // As children, the models are deleted with the controller, so nothing here may delete
            // them.
            QCOMPARE(model->parent(), &root);
        }
        root.select(NavSection::developer);
        root.openClean();
        // Compares pointers, so a model rebuilt during navigation would fail even with equal
        // contents.
        QCOMPARE((QList<QObject *>{root.cleanVM(), root.largeFilesVM(), root.developerVM(),
                                   root.adminVM()}),
                 models);
        QVERIFY(root.cleanVM()->capabilities() == AppCapabilities::appStore());
        QVERIFY(root.largeFilesVM()->capabilities() == AppCapabilities::appStore());
        QVERIFY(root.developerVM()->capabilities() == AppCapabilities::appStore());
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(RootControllerTest)
#include "RootControllerTest.moc"
