/*
 * Checks how a version number is read out of free text, how two versions compare, and how a
 * pattern finds the version in a folder name. Two notions of sameness run through the tests: ==
 * also looks at the raw text, while matches() and the ordering use the numeric components alone
 * and pad the shorter list with zeros. So 8.5 and 8.5.0 match and neither is less, yet they are
 * unequal and stay apart in a set. Most tests are tables of cases, and a failing row prints its
 * input.
 */
#include "core/scan/SemanticVersion.h"

#include "core/scan/VersionedName.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unordered_set>

using namespace brimvale;

namespace {

using Components = std::vector<std::int64_t>;

// Throws when the text holds no version, so a mistyped test input fails loudly instead of reading
// an empty optional.
SemanticVersion v(const char *text)
{
    std::optional<SemanticVersion> parsed = SemanticVersion::parse(text);
    if (!parsed)
        throw std::logic_error(std::string("no version in ") + text);
    return *parsed;
}

} // namespace

TEST(SemanticVersionTest, ParsesTheLeftmostDottedNumber)
{
    struct Case
    {
        std::string text;
        std::optional<Components> components;
        std::string raw;
    };
    // Twenty digits are more than a signed 64-bit component can hold, as its largest value has
    // nineteen.
    const std::string nines(20, '9');
    // A dot counts only between digits, so "1." and "1..2" both end at 1, and ".5" starts at 5. A
    // component too large for 64 bits is dropped while the raw text keeps its digits: twenty nines
    // followed by ".3" give {3}. If no component is left there is no version at all, as
    // 9223372036854775808, one past the limit, shows.
    const Case cases[] = {
        {"8.5", Components{8, 5}, "8.5"},
        {"release 8.5.0-rc1", Components{8, 5, 0}, "8.5.0"},
        {"v1.2-beta3", Components{1, 2}, "1.2"},
        {"1..2", Components{1}, "1"},
        {"1.", Components{1}, "1"},
        {".5", Components{5}, "5"},
        {"01.2", Components{1, 2}, "01.2"},
        {"2023.1.1 Patch 2", Components{2023, 1, 1}, "2023.1.1"},
        {"9223372036854775807", Components{9223372036854775807}, "9223372036854775807"},
        {nines + ".3", Components{3}, nines + ".3"},
        {"1." + nines + ".4", Components{1, 4}, "1." + nines + ".4"},
        {nines, std::nullopt, ""},
        {"9223372036854775808", std::nullopt, ""},
        {"stable", std::nullopt, ""},
        {"", std::nullopt, ""},
        // ASCII digits only.
        {"\xd9\xa3.\xd9\xa4", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        const std::optional<SemanticVersion> parsed = SemanticVersion::parse(c.text);
        // Stops the test on a mismatch, so the expected components are read below only when the
        // row has some.
        ASSERT_EQ(parsed.has_value(), c.components.has_value()) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->components, *c.components) << c.text;
        EXPECT_EQ(parsed->raw, c.raw) << c.text;
        EXPECT_EQ(parsed->description(), c.raw) << c.text;
    }
}

TEST(SemanticVersionTest, OrderPadsWithZerosAndIgnoresRawText)
{
    struct Case
    {
        const char *left;
        const char *right;
        bool less;
        bool greater;
        bool equal;
        bool matches;
    };
    // The four results are listed separately because none follows from "neither less nor greater":
    // 8.5 against 8.5.0 has to match without being equal. The pair 01.2 and 1.2 shows the same for
    // a leading zero, where the components are identical and only the raw text differs.
    const Case cases[] = {
        {"1.9", "1.10", true, false, false, false},  {"1.99.99", "2", true, false, false, false},
        {"8.5", "8.5.0", false, false, false, true}, {"1.0", "1.0.0", false, false, false, true},
        {"01.2", "1.2", false, false, false, true},  {"8.5", "8.5", false, false, true, true},
        {"8.5.1", "8.5", false, true, false, false}, {"0.0.1", "0", false, true, false, false},
    };
    for (const Case &c : cases) {
        const SemanticVersion left = v(c.left);
        const SemanticVersion right = v(c.right);
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(left < right, c.less);
        EXPECT_EQ(left > right, c.greater);
        // Expected as "not greater" and not as "less or equal": 8.5 <= 8.5.0 holds although both <
        // and == are false for that pair.
        EXPECT_EQ(left <= right, !c.greater);
        EXPECT_EQ(left >= right, !c.less);
        EXPECT_EQ(left == right, c.equal);
        EXPECT_EQ(left.matches(right), c.matches);
        EXPECT_EQ(right.matches(left), c.matches);
    }

    // An empty component list behaves as all zeros, so it matches 0.0 and is not below 0.
    const SemanticVersion none({}, "");
    EXPECT_TRUE(none.matches(SemanticVersion({}, "x")));
    EXPECT_TRUE(none.matches(v("0.0")));
    EXPECT_FALSE(none < v("0"));
}

TEST(SemanticVersionTest, SetsKeepVersionsThatDifferOnlyInRawText)
{
    // Five values go in and the repeated 8.5 collapses, leaving 8.5, 8.5.0, 01.2 and 1.2.
    std::unordered_set<SemanticVersion> versions{v("8.5"), v("8.5"), v("8.5.0"), v("01.2"),
                                                 v("1.2")};
    EXPECT_EQ(versions.size(), 4u);
    // The hash goes with ==, not with matches(), so it need not bring 1.0 and 1.0.0 together.
    EXPECT_NE(std::hash<SemanticVersion>{}(v("1.0")), std::hash<SemanticVersion>{}(v("1.0.0")));
    // The text around the number is not part of the raw version. Both sides are 8.5 and equal, and
    // equal keys must hash alike for the set to work.
    EXPECT_EQ(std::hash<SemanticVersion>{}(v("gradle 8.5")),
              std::hash<SemanticVersion>{}(v("8.5-bin")));

    // The unchecked form keeps exactly what it is given.
    const SemanticVersion odd({-1, 7}, "anything");
    EXPECT_EQ(odd.components, (Components{-1, 7}));
    EXPECT_EQ(odd.raw, "anything");
}

TEST(SemanticVersionTest, SortsNumericallyAndStablyAmongEquivalents)
{
    std::vector<SemanticVersion> versions{v("1.9"), v("8.5.0"), v("1.10"), v("8.5"), v("2")};
    // Sorts newest first. 8.5.0 and 8.5 are equivalent here, so only the stable sort guarantees
    // that they keep their input order.
    std::stable_sort(versions.begin(), versions.end(), std::greater<>{});
    std::vector<std::string> raws;
    for (const SemanticVersion &version : versions)
        raws.push_back(version.raw);
    EXPECT_EQ(raws, (std::vector<std::string>{"8.5.0", "8.5", "2", "1.10", "1.9"}));
}

TEST(VersionedNameTest, ReadsVersionsOutOfFolderNames)
{
    struct Case
    {
        const char *name;
        VersionPattern pattern;
        std::optional<std::string> raw;
    };
    // Prefixes are case-sensitive and must open the name, but other text may stand before the
    // number, as in AndroidStudioPreview2023.2. The trailing pattern reads the last non-empty
    // piece between dashes: "kotlin-2.0.0--" gives 2.0.0, and "prebuilt-macos-aarch64" gives 64,
    // since digits inside a word count too.
    const Case cases[] = {
        {"gradle-8.5-bin", VersionPattern::prefixed("gradle-"), "8.5"},
        {"gradle-8.5-all", VersionPattern::prefixed("gradle-"), "8.5"},
        {"Gradle-8.5-bin", VersionPattern::prefixed("gradle-"), std::nullopt},
        {"my-gradle-8.5", VersionPattern::prefixed("gradle-"), std::nullopt},
        {"gradle-bin", VersionPattern::prefixed("gradle-"), std::nullopt},
        {"AndroidStudio2023.1", VersionPattern::gluedToPrefix("AndroidStudio"), "2023.1"},
        {"AndroidStudioPreview2023.2", VersionPattern::gluedToPrefix("AndroidStudio"), "2023.2"},
        {"androidstudio2023.1", VersionPattern::gluedToPrefix("AndroidStudio"), std::nullopt},
        {"prebuilt-macos-aarch64-1.9.22", VersionPattern::trailingVersion(), "1.9.22"},
        {"prebuilt-macos-aarch64", VersionPattern::trailingVersion(), "64"},
        {"prebuilt-macos", VersionPattern::trailingVersion(), std::nullopt},
        {"kotlin-2.0.0--", VersionPattern::trailingVersion(), "2.0.0"},
        {"1.9.22", VersionPattern::trailingVersion(), "1.9.22"},
        {"---", VersionPattern::trailingVersion(), std::nullopt},
        {"", VersionPattern::trailingVersion(), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<SemanticVersion> version = VersionedName::version(c.name, c.pattern);
        EXPECT_EQ(version ? std::optional<std::string>(version->raw) : std::nullopt, c.raw)
            << c.name;
    }

    // The two prefix patterns agree on every name.
    for (const char *name :
         {"gradle-8.5", "gradle-", "gradle-x1", "xgradle-1", "gradle-1.2.3-rc4"}) {
        // Compares whole optionals, so the two patterns must agree on the raw text as well, and
        // also on finding nothing, as for "gradle-" and "xgradle-1".
        EXPECT_EQ(VersionedName::version(name, VersionPattern::prefixed("gradle-")),
                  VersionedName::version(name, VersionPattern::gluedToPrefix("gradle-")))
            << name;
    }
}
