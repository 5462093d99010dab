/*
 * Covers paths as plain text: cleaning them up, taking them apart, joining them and testing
 * whether one lies within another. No file needs to exist for these tests.
 */
#include "core/text/Location.h"

#include <gtest/gtest.h>

using brimvale::Location;

TEST(LocationTest, StandardizesPathText)
{
    struct Case
    {
        const char *input;
        const char *path;
    };
    // A .. removes the component before it and has no effect at the root, so /a/b/../../.. ends at
    // /. Three dots are an ordinary name and stay.
    const Case cases[] = {
        {"/", "/"},
        {"//", "/"},
        {"/a/b/", "/a/b"},
        {"/a//b", "/a/b"},
        {"/a/./b", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/../../..", "/"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"/a/.../b", "/a/.../b"},
        {"/Users/U/Library", "/Users/U/Library"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Location::fromPath(c.input).path(), c.path) << c.input;
}

TEST(LocationTest, ComponentsAndParents)
{
    const Location location = Location::fromPath("/Users/u/Library/Caches");
    EXPECT_EQ(location.components(), (std::vector<std::string>{"Users", "u", "Library", "Caches"}));
    EXPECT_EQ(location.componentCount(), 4u);
    EXPECT_EQ(location.lastPathComponent(), "Caches");
    EXPECT_EQ(location.deletingLastPathComponent().path(), "/Users/u/Library");

    const Location root;
    EXPECT_TRUE(root.isRoot());
    EXPECT_TRUE(root.components().empty());
    EXPECT_EQ(root.componentCount(), 0u);
    EXPECT_EQ(Location::fromPath("/a").deletingLastPathComponent().path(), "/");
}

TEST(LocationTest, FolderMarkTakesPartInEquality)
{
    const Location file = Location::fromPath("/a/b", false);
    const Location folder = Location::fromPath("/a/b", true);
    EXPECT_NE(file, folder);
    EXPECT_EQ(file.path(), folder.path());
    // The folder mark shows as a trailing slash in the marked path only, and the root does not
    // gain a second one.
    EXPECT_EQ(folder.markedPath(), "/a/b/");
    EXPECT_EQ(file.markedPath(), "/a/b");
    EXPECT_EQ(Location::fromPath("/", true).markedPath(), "/");
    EXPECT_EQ(file.withDirectoryMark(true), folder);
}

TEST(LocationTest, AppendingFoldsDotDot)
{
    const Location base = Location::fromPath("/home/u", true);
    EXPECT_EQ(base.appending("x/../y", true).path(), "/home/u/y");
    // /home/u is two levels deep, so two of the three .. reach the root and the third changes
    // nothing, leaving /etc.
    EXPECT_EQ(base.appending("../../../etc", false).path(), "/etc");
}

TEST(LocationTest, PathTextsSameOrBelowAndParents)
{
    struct Case
    {
        const char *path;
        const char *folder;
        bool sameOrBelow;
    };
    // The match must end at a component border: /usr/bintools begins with /usr/bin but is not
    // below it. Case counts, and a trailing slash on the folder does not.
    const Case cases[] = {
        {"/usr/bin", "/usr/bin", true},
        {"/usr/bin/ls", "/usr/bin", true},
        {"/usr/bintools", "/usr/bin", false},
        {"/usr", "/usr/bin", false},
        {"/Usr/bin", "/usr/bin", false},
        {"/a", "/", true},
        {"/", "/", true},
        {"/docs/x", "/docs/", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(brimvale::isSameOrBelow(c.path, c.folder), c.sameOrBelow)
            << c.path << " in " << c.folder;

    EXPECT_EQ(brimvale::parentPath("/a/b/c"), "/a/b");
    EXPECT_EQ(brimvale::parentPath("/a"), "/");
    // The root is its own parent, so a loop that climbs by parentPath has to stop at / itself.
    EXPECT_EQ(brimvale::parentPath("/"), "/");
}
