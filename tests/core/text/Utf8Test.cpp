/*
 * Checks the repair, validation and decoding of byte strings that may not be valid UTF-8.
 */
#include "core/text/Utf8.h"

#include <gtest/gtest.h>

using namespace brimvale;

TEST(Utf8Test, EachMaximalInvalidSubpartBecomesOneReplacement)
{
    // A cut-off sequence such as E2 82 is a valid beginning and becomes one replacement. In E0 80
    // AF the second byte already cannot follow E0, so the three bytes do not belong together and
    // each is replaced. The NUL row passes its length, because a plain C string would end at the
    // NUL.
    const struct
    {
        const char *name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty", "", ""},
        {"ascii", "abc\n", "abc\n"},
        {"two-byte", "\xC3\xA9", "\xC3\xA9"},
        {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"stray byte",
         "a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"truncated three-byte at the end", "\xE2\x82", "\uFFFD"},
        {"truncated three-byte before ascii",
         "\xE2\x82"
         "A",
         "\uFFFD"
         "A"},
        {"truncated four-byte", "\xF0\x9F\x98", "\uFFFD"},
        {"overlong", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lone continuation", "\x80", "\uFFFD"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        // The example Unicode gives for this practice.
        {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a\uFFFD\uFFFD\uFFFD"
         "b\uFFFD"
         "c\uFFFD\uFFFD"
         "d"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(repairedUtf8(c.bytes), c.text) << c.name;
        // Valid exactly when nothing had to be replaced.
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.text) << c.name;
    }
}

TEST(Utf8Test, CodePointsCountEachReplacementAsOne)
{
    EXPECT_EQ(codePoints(""), U"");
    EXPECT_EQ(codePoints("A\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80"), U"A\u00C4\u20AC\U0001F600");
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_EQ(codePoints("a\xFF"
                         "b\xE2\x82"),
              U"a\uFFFDb\uFFFD");
    EXPECT_EQ(codePoints("\xC0\xAF"), U"\uFFFD\uFFFD");
}
