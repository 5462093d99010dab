/*
 * Checks how the folder of a finding is expanded into the children a user could pick from. Each
 * test builds a small tree in the home folder, then asks FindingExpander::children for the list,
 * mostly through the fixture's expand. Two answers must stay distinct: no value when the finding
 * cannot be expanded at all, and an empty list when it can but has nothing to offer. The last test
 * covers which children are admitted, how they are measured and how they are ordered.
 */
#include "core/removal/FindingExpander.h"

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"

#include <gtest/gtest.h>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::FailingFileManager;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::makeLink;
using Operation = FailingFileManager::Operation;

namespace {

class FindingExpanderTest : public brimvale::testing::HomeFixture
{
protected:
    // The size is fixed at 1 whatever is on disk, so sizes expected of children cannot come from
    // the finding. The folder flag is true by default even for a plain file, so expanding file.bin
    // must be refused by looking at the disk, not at the location.
    Finding finding(const std::string &relative, bool folder = true) const
    {
        return Finding("cache", at(relative, folder), at(relative).lastPathComponent(), 1,
                       RiskLevel::safeAuto, std::nullopt, std::nullopt);
    }
    // A null manager means the fixture's real files, and an absent policy means the fixture's own.
    std::optional<std::vector<ExpandedChild>>
    expand(const std::string &relative, const FileManager *with = nullptr,
           std::optional<SafetyPolicy> withPolicy = std::nullopt) const
    {
        return FindingExpander::children(finding(relative), RemovalStrategy::deleteImmediately(),
                                         withPolicy ? *withPolicy : policy(), with ? *with : files);
    }

    static std::vector<std::string> names(const std::vector<ExpandedChild> &children)
    {
        std::vector<std::string> out;
        for (const ExpandedChild &child : children)
            out.push_back(child.displayName);
        return out;
    }
};

} // namespace

TEST_F(FindingExpanderTest, AbsentWhenTheFindingCannotBeExpanded)
{
    home.writeFile("Library/Caches/file.bin", 100);
    home.writeFile("Documents/big/data", 100000);
    // The target comes first and the link second.
    makeLink(path("Documents/big"), path("Library/Caches/linkToFolder"));
    home.writeFile("Library/Caches/real/inner", 100);
    makeLink(path("Library/Caches/real"), path("Library/Caches/alias"));

    EXPECT_FALSE(expand("Library/Caches/file.bin").has_value());
    EXPECT_FALSE(expand("Library/Caches/vanished").has_value());
    // A link to a folder is not a folder of ours.
    EXPECT_FALSE(expand("Library/Caches/linkToFolder").has_value());
    // Nor is a folder reached through a link below the allowed root.
    home.makeFolder("Library/Caches/real/sub");
    home.writeFile("Library/Caches/real/sub/x", 100);
    EXPECT_FALSE(expand("Library/Caches/alias/sub").has_value());
    // The same folder by its real path does expand, so the refusal just before is due to the alias
    // in the path and not to the folder.
    EXPECT_TRUE(expand("Library/Caches/real/sub").has_value());
    // Protected, and outside the roots.
    home.writeFile("Projects/app/.git/objects/o", 100);
    EXPECT_FALSE(expand("Projects/app/.git").has_value());
    // Built directly from the home's root, because the finding helper only takes paths relative to
    // what at() resolves.
    const Finding outside("cache", Location::fromPath(home.root(), true), "x", 1,
                          RiskLevel::safeAuto, std::nullopt, std::nullopt);
    EXPECT_FALSE(
        FindingExpander::children(outside, RemovalStrategy::deleteImmediately(), policy(), files)
            .has_value());
}

TEST_F(FindingExpanderTest, VendorCommandCategoriesAreNotExpandedAndTheDiskIsNotAsked)
{
    // The folder exists and has content, so only the strategy can explain the missing answer.
    home.writeFile("Library/Caches/runtime/x", 100);
    FailingFileManager counting(files);
    const auto answer = FindingExpander::children(
        finding("Library/Caches/runtime"),
        RemovalStrategy::vendorCommand(VendorCommand(ToolID::xcrun, {"delete"}, "$ID", 300),
                                       VendorFallback::unavailable),
        policy(), counting);
    EXPECT_FALSE(answer.has_value());
    // The strategy has to be tested before any lookup: checking it later would still give no
    // value, but these counts would no longer be zero.
    EXPECT_EQ(counting.calls(Operation::attributes), 0);
    EXPECT_EQ(counting.calls(Operation::contentsOfDirectory), 0);
}

TEST_F(FindingExpanderTest, EmptyListsForEmptyUnreadableAndRefusedFolders)
{
    home.makeFolder("Library/Caches/empty");
    home.writeFile("Library/Caches/unreadable/x", 100);
    home.writeFile("Documents/work/report.txt", 100);

    ASSERT_TRUE(expand("Library/Caches/empty").has_value());
    EXPECT_TRUE(expand("Library/Caches/empty")->empty());

    // Only the listing is made to fail. That gives an empty list, just as a folder without
    // children does, and not a missing value.
    FailingFileManager failing(files);
    failing.fail(Operation::contentsOfDirectory, EACCES);
    const auto unreadable = expand("Library/Caches/unreadable", &failing);
    ASSERT_TRUE(unreadable.has_value());
    EXPECT_TRUE(unreadable->empty());

    // The policy may scan a folder in Documents, but every child is user content.
    const auto documents = expand("Documents/work");
    ASSERT_TRUE(documents.has_value());
    EXPECT_TRUE(documents->empty());
}

TEST_F(FindingExpanderTest, ChildrenAreAdmittedMeasuredAndSortedLargestFirst)
{
    // The sizes are far enough apart to keep their order once rounded to blocks: with 4096-byte
    // blocks they take 90112, 53248 and 20480 bytes, and each tie takes 4096.
    home.writeFile("Library/Caches/app/big.bin", 90000);
    home.writeFile("Library/Caches/app/folder/inner.bin", 50000);
    home.writeFile("Library/Caches/app/.hidden", 20000);
    home.writeFile("Library/Caches/app/tie1", 4000);
    home.writeFile("Library/Caches/app/tie2", 4000);
    home.writeFile("Library/Caches/app/tie3", 4000);
    // This file and the onlyFolders tree below hold no bytes, and neither is expected in the list.
    home.writeFile("Library/Caches/app/empty.txt", 0);
    home.makeFolder("Library/Caches/app/onlyFolders/a/b");
    // If admitted, .git and claimed would land between .hidden and the ties, so a wrongly accepted
    // one shows up in the order.
    home.writeFile("Library/Caches/app/.git/HEAD", 8000);
    home.writeFile("Library/Caches/app/claimed/x", 8000);
    home.writeFile("Documents/big/data", 200000);
    // If the link were followed, its 200000 bytes would put it first.
    makeLink(path("Documents/big"), path("Library/Caches/app/toDocuments"));

    const SafetyPolicy withClaimedRoot(homeLocation(),
                                       {homeLocation(), at("Library/Caches/app/claimed", true)});
    const auto children = expand("Library/Caches/app", nullptr, withClaimedRoot);
    ASSERT_TRUE(children.has_value());

    std::vector<std::string> ties;
    // Children of equal size keep the order in which the directory lists them. That order varies
    // between file systems, so it is read from the disk here and not assumed to be tie1, tie2,
    // tie3.
    for (const std::string &name : fileSystemOrder(path("Library/Caches/app"))) {
        if (name.rfind("tie", 0) == 0)
            ties.push_back(name);
    }
    std::vector<std::string> expected{"big.bin", "folder", ".hidden"};
    expected.insert(expected.end(), ties.begin(), ties.end());
    EXPECT_EQ(names(*children), expected);

    const ExpandedChild &folder = (*children)[1];
    EXPECT_EQ(folder.url, at("Library/Caches/app/folder", true));
    EXPECT_EQ(folder.id(), path("Library/Caches/app/folder"));
    EXPECT_TRUE(folder.isDirectory);
    // The folder counts for exactly its one file: its own blocks are not added.
    EXPECT_EQ(folder.bytes, allocatedBytes(path("Library/Caches/app/folder/inner.bin")));
    EXPECT_FALSE((*children)[0].isDirectory);
    EXPECT_EQ((*children)[0].bytes, allocatedBytes(path("Library/Caches/app/big.bin")));
}
