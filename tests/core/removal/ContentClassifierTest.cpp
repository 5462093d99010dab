#include "core/removal/ContentClassifier.h"

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace brimvale;
using brimvale::testing::FailingFileManager;
using brimvale::testing::fileSystemOrder;
using Markers = std::set<ContentMarker>;

namespace {

class ContentClassifierTest : public brimvale::testing::HomeFixture
{
protected:
    // Gives a new numbered folder on every call, so names from an earlier case cannot add markers
    // to a later one.
    Location folderWith(const std::vector<std::string> &names)
    {
        const std::string folder = home.makeFolder("C/f" + std::to_string(m_next++));
        // makeFolder returns a full path while writeFile wants one below the home folder, so the
        // home prefix and its slash are cut off.
        for (const std::string &name : names)
            home.writeFile(folder.substr(home.home().size() + 1) + "/" + name);
        return Location::fromPath(folder, true);
    }

private:
    int m_next = 0;
};

} // namespace

TEST(ContentMarkerTest, RawValues)
{
    std::vector<std::string> raws;
    for (ContentMarker marker : allCases<ContentMarker>) {
        raws.emplace_back(rawValue(marker));
        // Reading the text back must give the same marker; the list below also fixes the spelling
        // and the order.
        EXPECT_EQ(fromRawValue<ContentMarker>(rawValue(marker)), marker);
    }
    EXPECT_EQ(raws,
              (std::vector<std::string>{"database", "messages", "media", "history", "editorState",
                                        "conversations", "models", "mail"}));
    // Raw values are compared exactly, unlike folder and entry names, where letter case is
    // ignored.
    EXPECT_FALSE(fromRawValue<ContentMarker>("Database").has_value());
    EXPECT_FALSE(fromRawValue<ContentMarker>("editorstate").has_value());
}

TEST(CacheVocabularyTest, DocumentedCachesInAnyLetterCase)
{
    EXPECT_EQ(CacheVocabulary::names().size(), 16u);
    for (const char *name : {"Code Cache", "ModuleCache.noindex", "MODULECACHE.NOINDEX", "_cacache",
                             "DerivedData", "DerivatedData", "tmp", "CrashReporter"})
        EXPECT_TRUE(CacheVocabulary::isDocumentedCache(name)) << name;
    // The whole name must match: a trailing blank, an added digit or another separator is enough
    // to miss.
    for (const char *name : {"cache2", "Caches ", "code-cache", ""})
        EXPECT_FALSE(CacheVocabulary::isDocumentedCache(name)) << name;
}

TEST_F(ContentClassifierTest, MarkersFromEntryNames)
{
    struct Case
    {
        std::vector<std::string> names;
        Markers expected;
    };
    // Plain names match as a whole, so downloads counts and downloads.zip does not. Database files
    // are known by their ending, so history.sqlite gives database and not history. A folder with
    // several kinds gives the set of them.
    const std::vector<Case> cases{
        {{"Chats", "store.SQLite"}, {ContentMarker::messages, ContentMarker::database}},
        {{"photos.db"}, {ContentMarker::database}},
        {{"downloads"}, {ContentMarker::media}},
        {{"downloads.zip"}, {}},
        {{"history.sqlite"}, {ContentMarker::database}},
        {{"db.sqlite-wal", "x.realm", "y.sqlite3"}, {ContentMarker::database}},
        {{"User", "workspaceStorage"}, {ContentMarker::editorState}},
        {{"Mail Data", "Threads", "vm_bundles", "Backups"},
         {ContentMarker::mail, ContentMarker::conversations, ContentMarker::models,
          ContentMarker::history}},
        {{".messages", "messages2", "cache"}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContentClassifier::markers(folderWith(c.names), files, 400), c.expected)
            << c.names.front();

    // Folders count like files.
    home.makeFolder("C/withFolder/Attachments");
    EXPECT_EQ(ContentClassifier::markers(Location::fromPath(home.home() + "/C/withFolder", true),
                                         files, 400),
              Markers{ContentMarker::media});
    // A limit of 0 looks at no name at all, although chat would otherwise give a marker.
    EXPECT_TRUE(ContentClassifier::markers(folderWith({"chat"}), files, 0).empty());
    EXPECT_TRUE(
        ContentClassifier::markers(Location::fromPath(home.home() + "/C/missing", true), files, 400)
            .empty());
}

// Only the first 400 names count, in the order the file system lists them. The marker is
// placed at the 400th and then the 401st place by removing filler entries listed before it,
// which leaves the order of the others as it was.
TEST_F(ContentClassifierTest, OnlyTheFirstFourHundredNamesInFileSystemOrderCount)
{
    const std::string folder = home.makeFolder("C/many");
    home.writeFile("C/many/chats");
    int fillers = 0;
    // Counts from zero, so the result is also the number of entries listed before the marker: 400
    // means the 401st place.
    const auto markerPlace = [&] {
        const std::vector<std::string> order = fileSystemOrder(folder);
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), "chats")
                                        - order.begin());
    };
    // Goes on until at least 402 entries come before the marker, so that both later steps have
    // something to remove.
    while (markerPlace() < 402) {
        for (int i = 0; i < 200; ++i)
            home.writeFile("C/many/filler" + std::to_string(fillers++));
    }
    // With the marker at 450 and a count of 400, entries 400 to 449 are deleted and the marker
    // moves up to 400. A failed assertion leaves just this lambda, not the test.
    const auto keepBefore = [&](std::size_t count) {
        const std::vector<std::string> order = fileSystemOrder(folder);
        for (std::size_t i = count; i < order.size() && order[i] != "chats"; ++i)
            ASSERT_EQ(::unlink((folder + "/" + order[i]).c_str()), 0);
        ASSERT_EQ(markerPlace(), count);
    };
    const Location many = Location::fromPath(folder, true);

    keepBefore(400); // 401st place
    EXPECT_TRUE(ContentClassifier::markers(many, files, 400).empty());
    // One more name in the limit reaches the marker, so the empty result above came from the limit
    // and not from the name.
    EXPECT_EQ(ContentClassifier::markers(many, files, 401), Markers{ContentMarker::messages});
    // classify() does not see the marker at the 401st place either; had it done so, the risk would
    // be userData.
    EXPECT_EQ(ContentClassifier::classify(many, RiskLevel::safeAuto, false, false, files).risk,
              RiskLevel::reviewRecommended);

    // The larger count has to come first, since entries are removed and not put back.
    keepBefore(399); // 400th place
    EXPECT_EQ(ContentClassifier::markers(many, files, 400), Markers{ContentMarker::messages});
}

TEST_F(ContentClassifierTest, ClassifyRaisesTheDeclaredRisk)
{
    using C = ContentClassifier::Classification;
    const Location withMarkers = folderWith({"Chats", "data.db"});
    const Location plain = folderWith({"blob1", "blob2"});
    home.makeFolder("C/Caches");
    const Location caches = Location::fromPath(home.home() + "/C/Caches", true);
    const Location missingCodeCache = Location::fromPath(home.home() + "/C/Code Cache", true);

    const Markers found{ContentMarker::messages, ContentMarker::database};
    // Markers outweigh both flags: the risk goes to userData even with the two set.
    EXPECT_EQ(ContentClassifier::classify(withMarkers, RiskLevel::safeAuto, true, true, files),
              (C{RiskLevel::userData, found}));
    EXPECT_EQ(
        ContentClassifier::classify(withMarkers, RiskLevel::reviewRecommended, false, false, files),
        (C{RiskLevel::userData, found}));
    // The documented cache name alone keeps the declared risk.
    EXPECT_EQ(ContentClassifier::classify(caches, RiskLevel::safeAuto, false, false, files),
              (C{RiskLevel::safeAuto, {}}));
    // The name decides here too, though there is no such folder to list.
    EXPECT_EQ(
        ContentClassifier::classify(missingCodeCache, RiskLevel::safeAuto, false, false, files),
        (C{RiskLevel::safeAuto, {}}));
    // Without a marker, a cache name or a flag, safeAuto is raised one step; the next two checks
    // show that either flag alone prevents it.
    EXPECT_EQ(ContentClassifier::classify(plain, RiskLevel::safeAuto, false, false, files),
              (C{RiskLevel::reviewRecommended, {}}));
    EXPECT_EQ(ContentClassifier::classify(plain, RiskLevel::safeAuto, true, false, files),
              (C{RiskLevel::safeAuto, {}}));
    EXPECT_EQ(ContentClassifier::classify(plain, RiskLevel::safeAuto, false, true, files),
              (C{RiskLevel::safeAuto, {}}));
    // The declared risk is a floor: nothing found here does not lower userData.
    EXPECT_EQ(ContentClassifier::classify(plain, RiskLevel::userData, false, false, files),
              (C{RiskLevel::userData, {}}));

    // A folder that cannot be listed gives no markers, silently.
    FailingFileManager failing(files);
    failing.fail(FailingFileManager::Operation::contentsOfDirectory, EACCES);
    // The folder does hold Chats, but with the listing refused it is treated like one without
    // markers. It still does not keep safeAuto.
    EXPECT_EQ(ContentClassifier::classify(withMarkers, RiskLevel::safeAuto, false, false, failing),
              (C{RiskLevel::reviewRecommended, {}}));
}
