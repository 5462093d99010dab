/*
 * Checks percentEncoded() and percentDecoded() against one table read in both directions, and that
 * the decoder refuses broken escapes and bytes that should have been escaped.
 */
#include "core/text/PercentEncoding.h"

#include <gtest/gtest.h>

using namespace brimvale;

TEST(PercentEncodingTest, AnyBytesGoThereAndBack)
{
    const struct
    {
        std::string bytes;
        std::string encoded;
    } cases[] = {
        {"Az09-_.~/", "Az09-_.~/"},
        {"a\nb+c&d", "a%0Ab%2Bc%26d"},
        {"/a b/%#?", "/a%20b/%25%23%3F"},
        {"keep\xff", "keep%FF"},
        {"keep\xfe", "keep%FE"},
        {"keep\xef\xbf\xbd", "keep%EF%BF%BD"},
        {"cr\rname", "cr%0Dname"},
        {"-rf", "-rf"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(percentEncoded(c.bytes), c.encoded) << c.encoded;
        EXPECT_EQ(percentDecoded(c.encoded), c.bytes) << c.encoded;
    }
}

TEST(PercentEncodingTest, TextsThatNoEncodingGaveAreRefused)
{
    // Lower-case digits and an escaped plain letter decode too. The literal is split because \xffA
    // would be read as one escape.
    EXPECT_EQ(percentDecoded("%ff%41"),
              "\xff"
              "A");
    for (const char *text : {"%", "%F", "%G0", "a b", "keep\xef\xbf\xbd", "tab\there"})
        EXPECT_FALSE(percentDecoded(text)) << text;
}
