/*
 * Checks how a path specification, a base plus a relative text, becomes a location once a context
 * supplies the home folder and an optional picked folder. Most tests use a fixed home of /Users/u,
 * so their results do not depend on the account running them. The last test builds the context
 * from the environment instead; it changes HOME for the whole process and has to put it back.
 */
#include "core/model/PathSpec.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unordered_set>

using namespace brimvale;

namespace {

// Without an argument there is no picked folder, which is the state in which picked paths cannot
// be resolved.
PathContext context(std::optional<Location> picked = std::nullopt)
{
    return PathContext(Location::fromPath("/Users/u", true), std::move(picked), {});
}

} // namespace

TEST(PathSpecTest, ResolvesHomeRelativePaths)
{
    struct Case
    {
        const char *relative;
        const char *path;
        bool marked;
    };
    // Leading, trailing and doubled slashes vanish, and dot segments are folded:
    // "Library/x/../Caches" loses x. The last case shows that ".." is not held inside home, since
    // it yields /Users.
    const Case cases[] = {
        {"Library/Caches", "/Users/u/Library/Caches", true},
        {"/Library/Caches/", "/Users/u/Library/Caches", true},
        {"//Library//Caches//", "/Users/u/Library/Caches", true},
        {"", "/Users/u", true}, // the home folder as it is
        {"///", "/Users/u", true},
        {"Library/x/../Caches", "/Users/u/Library/Caches", true},
        {"a/./b", "/Users/u/a/b", true},
        {"..", "/Users", true},
    };
    for (const Case &c : cases) {
        const std::optional<Location> resolved = PathSpec::home(c.relative).resolve(context());
        // Fatal because the following checks dereference the result.
        ASSERT_TRUE(resolved) << c.relative;
        EXPECT_EQ(resolved->path(), c.path) << c.relative;
        EXPECT_EQ(resolved->isDirectory(), c.marked) << c.relative;
    }
}

TEST(PathSpecTest, EmptyRelativePathKeepsTheBaseAsGiven)
{
    // The home is deliberately not marked as a folder. An empty relative path returns it with that
    // mark unchanged, whereas appending "x" yields a location marked as a folder.
    const PathContext unmarked(Location::fromPath("/Users/u", false), std::nullopt, {});
    EXPECT_EQ(*PathSpec::home("").resolve(unmarked), Location::fromPath("/Users/u", false));
    EXPECT_EQ(*PathSpec::home("x").resolve(unmarked), Location::fromPath("/Users/u/x", true));
}

TEST(PathSpecTest, ResolvesAbsoluteAndPickedPaths)
{
    EXPECT_EQ(PathSpec::absolute("/Library/Developer/CoreSimulator").resolve(context())->path(),
              "/Library/Developer/CoreSimulator");
    EXPECT_EQ(PathSpec::absolute("/Library/./Caches/../Logs").resolve(context())->path(),
              "/Library/Logs");

    // Without a picked folder the result is empty whatever the relative text is; there is no
    // fallback to home.
    EXPECT_FALSE(PathSpec::picked("anything").resolve(context()));
    EXPECT_FALSE(PathSpec::picked("").resolve(context()));

    const PathContext withPicked = context(Location::fromPath("/Volumes/Data/work", true));
    EXPECT_EQ(PathSpec::picked("").resolve(withPicked)->path(), "/Volumes/Data/work");
    EXPECT_EQ(PathSpec::picked("/sub/").resolve(withPicked)->path(), "/Volumes/Data/work/sub");
}

TEST(PathSpecTest, EqualityAndHashing)
{
    EXPECT_EQ(PathSpec::home("a"), PathSpec::home("a"));
    EXPECT_NE(PathSpec::home("a"), PathSpec::absolute("a"));
    EXPECT_NE(PathSpec::home("a"), PathSpec::picked("a"));
    // Three insertions leave two entries: the repeated home path collapses, while the picked one
    // stays because the base is part of equality.
    std::unordered_set<PathSpec> set{PathSpec::home("a"), PathSpec::home("a"),
                                     PathSpec::picked("a")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PathSpecTest, PathBaseRawValues)
{
    EXPECT_EQ(fromRawValue<PathBase>("home"), PathBase::home);
    EXPECT_EQ(fromRawValue<PathBase>("absolute"), PathBase::absolute);
    EXPECT_EQ(fromRawValue<PathBase>("pickedRoot"), PathBase::pickedRoot);
    EXPECT_FALSE(fromRawValue<PathBase>("Home"));
    // The raw text is "pickedRoot", although the factory function is called picked.
    EXPECT_FALSE(fromRawValue<PathBase>("picked"));
}

TEST(PathSpecTest, CurrentContextTakesAbsoluteHomeOnly)
{
    const char *saved = std::getenv("HOME");
    // Copied before the first setenv, because changing the environment may invalidate the pointer
    // that getenv returned.
    const std::string restore = saved ? saved : "";

    ::setenv("HOME", "/tmp/some-home", 1);
    EXPECT_EQ(PathContext::current(std::nullopt, {}).home.path(), "/tmp/some-home");

    // A relative HOME is no home; the password database answers instead.
    ::setenv("HOME", "relative/home", 1);
    const Location fallback = PathContext::current(std::nullopt, {}).home;
    // The real home varies by account, so the test asks only for some path with a slash that does
    // not contain the rejected text.
    EXPECT_NE(fallback.path().find('/'), std::string::npos);
    EXPECT_EQ(fallback.path().find("relative/home"), std::string::npos);

    // The old pointer serves only to tell a set HOME from an unset one; the value comes from the
    // copy. An unset HOME is removed again, not left as an empty text.
    if (saved)
        ::setenv("HOME", restore.c_str(), 1);
    else
        ::unsetenv("HOME");
}
