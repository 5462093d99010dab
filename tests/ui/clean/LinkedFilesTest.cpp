// Hard links spread over several findings: every figure of a set of items is what removing
// the set frees, checked against what a volume of the home's own gained.
#include "core/model/CategoryCatalog.h"
#include "core/removal/FileRemover.h"
#include "support/FileTreeTools.h"
#include "support/ui/CleanFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace brimvale;
using Phase = CleanerViewModel::Phase;
using test::CleanFixture;
using test::reaches;

namespace {

constexpr std::size_t KB = 1000;
// Allowance for what the figures leave out: the Trash's own records, folders and links.
constexpr qint64 slack = 16 * 4096;

const std::string caches = CategoryID::cache().rawValue;
const std::string builds = CategoryID::buildFolders().rawValue;
const std::string trash = CategoryID::trash().rawValue;

// A tree below the home folder, with files, hard links and links.
class Tree
{
public:
    explicit Tree(const testing::TempHome &home)
        : m_home(home)
    { }
    void file(const std::string &relative, std::size_t bytes) const
    {
        m_home.writeFile(relative, bytes);
    }
    void hardLink(const std::string &existing, const std::string &added) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(added)).parent_path());
        QCOMPARE(::link(path(existing).c_str(), path(added).c_str()), 0);
    }
    void symlink(const std::string &target, const std::string &added) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(added)).parent_path());
        QCOMPARE(::symlink(target.c_str(), path(added).c_str()), 0);
    }
    void remove(const std::string &relative) const { std::filesystem::remove_all(path(relative)); }
    std::string path(const std::string &relative) const { return m_home.home() + "/" + relative; }

private:
    const testing::TempHome &m_home;
};

// A pnpm-like store in the caches and two projects whose node_modules link into it: p1 holds
// a and b, p2 holds b and c, each with a file of its own and a link into its .pnpm folder.
void pnpmHome(const Tree &tree)
{
    const std::string store = "Library/Caches/pnpm/store/v3/files/";
    tree.file(store + "a", 200 * KB);
    tree.file(store + "b", 300 * KB);
    tree.file(store + "c", 400 * KB);
    tree.file(store + "index-only", 20 * KB);
    for (const auto &[project, names] :
         std::map<std::string, std::vector<std::string>>{{"p1", {"a", "b"}}, {"p2", {"b", "c"}}}) {
        const std::string modules = "Projects/" + project + "/node_modules/";
        tree.file("Projects/" + project + "/package.json", 100);
        tree.file(modules + ".modules.yaml", 30 * KB);
        for (const std::string &name : names)
            tree.hardLink(store + name, modules + ".pnpm/" + name + "/index.js");
        tree.symlink(".pnpm/" + names.front(), modules + names.front());
    }
}

struct Row
{
    const char *name;
    std::function<void(const Tree &)> build;
    QStringList enabled;
    // Keys the user unchecked: (category, path below the home folder).
    std::vector<std::pair<std::string, std::string>> excluded;
    // The files whose blocks each figure counts.
    std::map<std::string, std::vector<std::string>> categoryTotals;
    // What the clean deletes at once, and what emptying what it moved to the Trash frees.
    std::vector<std::string> freed;
    std::vector<std::string> trashed;
};

const std::string storeA = "Library/Caches/pnpm/store/v3/files/a";
const std::string storeB = "Library/Caches/pnpm/store/v3/files/b";
const std::string storeC = "Library/Caches/pnpm/store/v3/files/c";
const std::string storeOwn = "Library/Caches/pnpm/store/v3/files/index-only";
const std::string ownP1 = "Projects/p1/node_modules/.modules.yaml";
const std::string ownP2 = "Projects/p2/node_modules/.modules.yaml";

std::vector<Row> rows()
{
    const auto twoCaches = [](const Tree &tree) {
        tree.file("Library/Caches/A/blob", 1000 * KB);
        tree.hardLink("Library/Caches/A/blob", "Library/Caches/B/blob");
    };
    // After a clean that moved both node_modules to the Trash, a later one deleted the store.
    const auto trashedModules = [](const Tree &tree) {
        pnpmHome(tree);
        for (const std::string project : {"p1", "p2"}) {
            std::filesystem::create_directories(tree.path(".local/share/Trash/files"));
            std::filesystem::rename(tree.path("Projects/" + project + "/node_modules"),
                                    tree.path(".local/share/Trash/files/" + project));
        }
        tree.remove("Library/Caches/pnpm");
    };
    const std::string trashA = ".local/share/Trash/files/p1/.pnpm/a/index.js";
    const std::string trashB = ".local/share/Trash/files/p1/.pnpm/b/index.js";
    const std::string trashC = ".local/share/Trash/files/p2/.pnpm/c/index.js";
    const std::string trashOwn1 = ".local/share/Trash/files/p1/.modules.yaml";
    const std::string trashOwn2 = ".local/share/Trash/files/p2/.modules.yaml";
    const auto keptInDocuments = [](const Tree &tree) {
        tree.file("Documents/kept.bin", 500 * KB);
        tree.hardLink("Documents/kept.bin", "Library/Caches/K/kept.bin");
    };

    return {
        {"two caches sharing one file, both selected",
         twoCaches,
         {"cache"},
         {},
         {{caches, {"Library/Caches/A/blob"}}},
         {"Library/Caches/A/blob"},
         {}},
        {"two caches sharing one file, one selected",
         twoCaches,
         {"cache"},
         {{caches, "Library/Caches/B"}},
         {{caches, {"Library/Caches/A/blob"}}},
         {},
         {}},
        // The store goes first and frees nothing of what the projects still hold; the
        // projects go to the Trash, and emptying it frees every shared file.
        {"a store and both of its projects",
         pnpmHome,
         {"cache", "projects.buildFolders"},
         {},
         {{caches, {storeOwn}}, {builds, {ownP1, ownP2}}},
         {storeOwn},
         {storeA, storeB, storeC, ownP1, ownP2}},
        {"both projects without the store",
         pnpmHome,
         {"cache", "projects.buildFolders"},
         {{caches, "Library/Caches/pnpm"}},
         {{caches, {storeOwn}}, {builds, {ownP1, ownP2}}},
         {},
         {ownP1, ownP2}},
        {"the store without its projects",
         pnpmHome,
         {"cache", "projects.buildFolders"},
         {{builds, "Projects/p1"}, {builds, "Projects/p2"}},
         {{caches, {storeOwn}}, {builds, {ownP1, ownP2}}},
         {storeOwn},
         {}},
        {"node_modules in the Trash, the store deleted",
         trashedModules,
         {"trash"},
         {},
         {{trash, {trashA, trashB, trashC, trashOwn1, trashOwn2}}},
         {trashA, trashB, trashC, trashOwn1, trashOwn2},
         {}},
        {"a link kept in Documents", keptInDocuments, {"cache"}, {}, {{caches, {}}}, {}, {}},
    };
}

} // namespace

class LinkedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void figuresAreWhatTheVolumeGains_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<Row> table = rows();
        for (std::size_t i = 0; i < table.size(); ++i)
            QTest::newRow(table[i].name) << static_cast<int>(i);
    }
    void figuresAreWhatTheVolumeGains()
    {
        QFETCH(int, row);
        checkRow(rows().at(static_cast<std::size_t>(row)));
    }

    // Each of two caches holding one link of a file reads what it frees with the other, and
    // the rows are in the order of what they show; a cache whose file keeps a link in
    // Documents frees nothing and is not offered.
    void aRowShowsWhatItFreesWithTheRestOfTheScan()
    {
        CleanFixture fixture;
        const Tree tree(fixture.home());
        tree.remove("Library/Caches");
        tree.file("Library/Caches/A/blob", 1000 * KB);
        tree.hardLink("Library/Caches/A/blob", "Library/Caches/B/blob");
        tree.file("Library/Caches/C/own", 10 * KB);
        // D's two children split a file whose links all lie in D, and one holds a link of
        // A's blob too.
        tree.file("Library/Caches/D/x/split", 200 * KB);
        tree.hardLink("Library/Caches/D/x/split", "Library/Caches/D/y/split");
        tree.hardLink("Library/Caches/A/blob", "Library/Caches/D/y/blob");
        tree.file("Documents/kept.bin", 300 * KB);
        tree.hardLink("Documents/kept.bin", "Library/Caches/K/kept.bin");
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        fixture.enableOnly({QString::fromStdString(caches)});
        QVERIFY(reaches(vm, Phase::Kind::scanDone, [&] { vm.scan(); }));
        const QString id = QString::fromStdString(caches);
        std::map<QString, QString> shown;
        QStringList order;
        for (int i = 0; i < vm.findingCount(id); ++i) {
            const QVariantMap row = vm.findingAt(id, i);
            shown[row.value("name").toString()] = row.value("sizeText").toString();
            order << row.value("name").toString();
        }
        // Largest first by what the rows show, not by what each frees alone.
        // (A and B show the same, in the order found.)
        QCOMPARE(order.size(), 4);
        QCOMPARE(order.front(), QString("D"));
        QCOMPARE(order.back(), QString("C"));
        struct stat st
        {
        };
        QCOMPARE(::lstat(tree.path("Library/Caches/A/blob").c_str(), &st), 0);
        const qint64 blobBytes = st.st_blocks * 512;
        const QString blob = vm.byteText(static_cast<double>(blobBytes));
        QCOMPARE(::lstat(tree.path("Library/Caches/D/x/split").c_str(), &st), 0);
        const qint64 split = st.st_blocks * 512;
        const std::map<QString, QString> expected{
            {"A", blob},
            {"B", blob},
            {"C", vm.byteText(static_cast<double>(fixture.bytesOf("Library/Caches/C/own")))},
            {"D", vm.byteText(static_cast<double>(split + blobBytes))}};
        QCOMPARE(shown, expected);

        const Finding *d = nullptr;
        for (const Finding &finding : vm.results().at(CategoryID(caches)).findings) {
            if (finding.displayName == "D")
                d = &finding;
        }
        QVERIFY(d != nullptr);
        vm.expand(*d, *vm.category(CategoryID(caches)));
        QElapsedTimer timer;
        timer.start();
        while (!vm.expanding().empty() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::map<QString, QString> children;
        for (const QVariant &child : vm.childrenOf(tree.path("Library/Caches/D").c_str()))
            children[child.toMap().value("name").toString()] =
                child.toMap().value("sizeText").toString();
        const std::map<QString, QString> expectedChildren{
            {"x", vm.byteText(static_cast<double>(split))},
            {"y", vm.byteText(static_cast<double>(split + blobBytes))}};
        QCOMPARE(children, expectedChildren);
    }

private:
    static qint64 freeBytes(const std::string &folder)
    {
        struct statvfs fs
        {
        };
        if (::statvfs(folder.c_str(), &fs) != 0)
            return -1;
        return static_cast<qint64>(fs.f_bfree) * static_cast<qint64>(fs.f_frsize);
    }

    void checkRow(const Row &row)
    {
        CleanFixture fixture;
        // The fixture's sample home lies below the mount, out of sight: the tree is all there is.
        testing::TmpfsMount volume(fixture.home().home());
        if (!volume.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        const Tree tree(fixture.home());
        row.build(tree);
        if (QTest::currentTestFailed())
            return;
        fixture.build();
        CleanerViewModel &vm = *fixture.vm();
        const auto blocksOf = [&](const std::vector<std::string> &files) {
            qint64 sum = 0;
            for (const std::string &file : files) {
                struct stat st
                {
                };
                if (::lstat(tree.path(file).c_str(), &st) == 0)
                    sum += static_cast<qint64>(st.st_blocks) * 512;
            }
            return sum;
        };
        const qint64 freed = blocksOf(row.freed);
        const qint64 trashed = blocksOf(row.trashed);

        fixture.enableOnly(row.enabled);
        QVERIFY(reaches(vm, Phase::Kind::scanDone, [&] { vm.scan(); }));
        qint64 everything = 0;
        for (const auto &[id, files] : row.categoryTotals) {
            const auto result = vm.results().find(CategoryID(id));
            QVERIFY(result != vm.results().end());
            QCOMPARE(result->second.totalBytes(), blocksOf(files));
            everything += blocksOf(files);
        }
        // Shared files count in the screen's total, which no category's total holds.
        if (row.excluded.empty())
            QCOMPARE(vm.totalBytes(), freed + trashed);
        else
            QVERIFY(vm.totalBytes() >= everything);

        for (const auto &[id, relative] : row.excluded)
            vm.setKey(tree.path(relative), CategoryID(id), false);
        // The command bar's selection and the confirmation's bytes are one figure.
        QCOMPARE(vm.selectedBytes(), freed + trashed);

        // The dry run of the plans, as the remover tells it.
        std::vector<Location> urls;
        for (const CleanCategory &category : vm.selectedCategories()) {
            const RemovalPlan plan = vm.plan(category);
            urls.insert(urls.end(), plan.urls.begin(), plan.urls.end());
        }
        LocalFileManager files;
        const RemovalResult dry = FileRemover::remove(
            urls, true, RemovalStrategy::deleteImmediately(), std::nullopt, false, files);
        QCOMPARE(dry.freedBytes, freed + trashed);
        const auto outsideIsWhole = [&] {
            if (std::filesystem::exists(tree.path("Documents/kept.bin")))
                QVERIFY(blocksOf({"Documents/kept.bin"}) >= static_cast<qint64>(500 * KB));
        };
        // A scan whose findings free nothing, even together, offers none: nothing to clean.
        if (urls.empty()) {
            QCOMPARE(freed + trashed, qint64(0));
            QVERIFY(!vm.hasScanResults());
            outsideIsWhole();
            return;
        }

        // A failed first reading: the freed figure is what the run removed.
        fixture.queueReadings({std::nullopt});
        const qint64 before = freeBytes(fixture.home().home());
        QVERIFY(reaches(vm, Phase::Kind::cleanDone, [&] { vm.clean(); }));
        QCOMPARE(vm.phase().freed, freed);
        QCOMPARE(vm.phase().trashed, trashed);
        const qint64 gained = freeBytes(fixture.home().home()) - before;
        QVERIFY2(std::abs(gained - freed) <= slack,
                 qPrintable(QStringLiteral("gained %1, freed %2").arg(gained).arg(freed)));

        const qint64 full = freeBytes(fixture.home().home());
        std::filesystem::remove_all(tree.path(".local/share/Trash"));
        const qint64 emptied = freeBytes(fixture.home().home()) - full;
        QVERIFY2(
            std::abs(emptied - trashed) <= slack,
            qPrintable(QStringLiteral("emptying gained %1, trashed %2").arg(emptied).arg(trashed)));
        // What lies outside every finding is still whole.
        outsideIsWhole();
    }
};

QTEST_GUILESS_MAIN(LinkedFilesTest)
#include "LinkedFilesTest.moc"
