/*
 * Checks the shell commands built for listing and removing entries below the privileged roots, and
 * the parser that turns du's output back into entries. Most tests are tables of input and expected
 * text or rows. One test closes the loop with a real shell in a temporary folder: it lists,
 * parses, selects some entries, runs the removal command and looks at what is left. Names have to
 * pass through that whole loop byte for byte, because the removal command is built from the parsed
 * paths.
 */
#include "core/process/PrivilegedInventory.h"

#include "support/TempHome.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace brimvale;
namespace PI = brimvale::PrivilegedInventory;

namespace {

// Leaves out the folder flag; cases that need it call fromPath themselves.
Location loc(const char *path)
{
    return Location::fromPath(path);
}

struct Row
{
    std::string path;
    std::int64_t bytes;
    bool operator==(const Row &) const = default;
};

// Parses the text and keeps the parser's order. On the way it checks that the name and identifier
// of each entry follow from its url, so every table below covers that as well.
std::vector<Row> rows(std::string_view output)
{
    std::vector<Row> result;
    for (const PrivilegedEntry &entry : PI::parseDuOutput(output)) {
        EXPECT_EQ(entry.displayName, entry.url.lastPathComponent());
        EXPECT_EQ(entry.id(), entry.url.path());
        result.push_back({entry.url.path(), entry.bytes});
    }
    return result;
}

} // namespace

// Single quotes switch off all expansion in the shell, so only a single quote needs care: the text
// is closed, an escaped quote is added and the text is opened again, turning it's into 'it'\''s'.
// Empty text becomes '' so that it still counts as an argument.
TEST(PrivilegedInventoryTest, ShellQuoteKeepsEveryTextLiteral)
{
    const struct
    {
        const char *text;
        const char *quoted;
    } cases[] = {
        {"", "''"},
        {"plain", "'plain'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"/Library/Caches/a b", "'/Library/Caches/a b'"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'"},
        {"`id`;$HOME*?", "'`id`;$HOME*?'"},
        {"line\nbreak", "'line\nbreak'"},
        {"back\\slash", "'back\\slash'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PI::shellQuote(c.text), c.quoted) << c.text;
}

TEST(PrivilegedInventoryTest, ListCommand)
{
    // The star stands outside the quotes, so the shell expands it while the root stays literal.
    // The semicolon lets the second du run even if the first one fails, for instance on an
    // unreadable entry.
    EXPECT_EQ(PI::listCommand(PI::allowedRoots()),
              "du -sk '/Library/Caches'/* 2>/dev/null; du -sk '/Library/Logs'/* 2>/dev/null");
    // Without roots there has to be no command at all, since du without an operand would measure
    // the current folder.
    EXPECT_EQ(PI::listCommand({}), "");
    EXPECT_EQ(PI::listCommand({Location::fromPath("/tmp/it's", true)}),
              "du -sk '/tmp/it'\\''s'/* 2>/dev/null");
}

TEST(PrivilegedInventoryTest, AllowedRootsAndMaintenance)
{
    // Has to stop the test on a mismatch, because the next lines index into the list.
    ASSERT_EQ(PI::allowedRoots().size(), 2u);
    EXPECT_EQ(PI::allowedRoots()[0].path(), "/Library/Caches");
    EXPECT_EQ(PI::allowedRoots()[1].path(), "/Library/Logs");

    using M = PI::Maintenance;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((allCases<M>), (std::array<M, 2>{M::flushDNS, M::purgeMemory}));
    EXPECT_EQ(PI::id(M::flushDNS), "flushDNS");
    EXPECT_EQ(PI::command(M::flushDNS), "dscacheutil -flushcache; killall -HUP mDNSResponder");
    EXPECT_EQ(PI::command(M::purgeMemory), "purge");
    EXPECT_EQ(fromRawValue<M>("purgeMemory"), M::purgeMemory);
    // The lookup by text is case-sensitive.
    EXPECT_EQ(fromRawValue<M>("purgememory"), std::nullopt);
}

// A line is split at its first tab: the count before it may have blanks around it, the path after
// it is taken unchanged and has to be absolute. Counts are in units of 1,024 bytes, so 120 becomes
// 122,880. Rows come back largest first, and equal sizes stay in the order listed.
TEST(PrivilegedInventoryTest, ParseDuOutput)
{
    // The limits follow from the multiplication by 1,024. 2^53 times 1,024 is 2^63, one more than
    // a signed 64-bit number holds, so 2^53 - 1 is the largest count accepted. The negative side
    // reaches -2^53, which gives exactly the minimum. A line out of range is dropped alone; the
    // line after it still counts.
    const struct
    {
        const char *name;
        std::string output;
        std::vector<Row> expected;
    } cases[] = {
        {"one line",
         "120\t/Library/Caches/com.example\n",
         {{"/Library/Caches/com.example", 122'880}}},
        {"blanks around the count", "  120 \t/Library/Caches/a", {{"/Library/Caches/a", 122'880}}},
        // The path is taken as listed: its blanks are part of the name.
        {"blanks in the path are kept",
         "1\t/Library/Caches/a \n2\t/Library/Caches/ b",
         {{"/Library/Caches/ b", 2048}, {"/Library/Caches/a ", 1024}}},
        {"a blank before the path is no path", "1\t /Library/Caches/a", {}},
        {"a tab inside the path", "1\t/Library/Caches/a\tb", {{"/Library/Caches/a\tb", 1024}}},
        {"no tab", "120 /Library/Caches/a", {}},
        {"count with a unit", "12K\t/Library/Caches/a", {}},
        {"empty count", "\t/Library/Caches/a", {}},
        {"sign only", "+\t/Library/Caches/a", {}},
        {"relative path", "12\tLibrary/Caches/a", {}},
        {"empty path", "12\t", {}},
        {"plus sign", "+5\t/Library/Caches/a", {{"/Library/Caches/a", 5120}}},
        {"zero", "0\t/Library/Caches/a", {{"/Library/Caches/a", 0}}},
        {"negative", "-3\t/Library/Caches/a", {{"/Library/Caches/a", -3072}}},
        {"count beyond 64 bits", "99999999999999999999\t/Library/Caches/a", {}},
        {"2^53 - 1 kilobytes",
         "9007199254740991\t/Library/Caches/a",
         {{"/Library/Caches/a", 9'007'199'254'740'991LL * 1024}}},
        {"2^53 kilobytes",
         "9007199254740992\t/Library/Caches/a\n1\t/Library/Caches/b",
         {{"/Library/Caches/b", 1024}}},
        {"-2^53 kilobytes fits",
         "-9007199254740992\t/Library/Caches/a",
         {{"/Library/Caches/a", std::numeric_limits<std::int64_t>::min()}}},
        {"below -2^53", "-9007199254740993\t/Library/Caches/a", {}},
        {"equal sizes keep their order",
         "5\t/Library/Caches/x\n7\t/Library/Logs/y\n5\t/Library/Caches/a",
         {{"/Library/Logs/y", 7168}, {"/Library/Caches/x", 5120}, {"/Library/Caches/a", 5120}}},
        {"nothing", "", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.output), c.expected) << c.name;
}

TEST(PrivilegedInventoryTest, LineEndsAllSplitTheSameWay)
{
    // The second line comes first because it is the larger one. Empty lines, as between two line
    // ends in a row, add no entry.
    const std::vector<Row> expected{{"/Library/Logs/b", 2048}, {"/Library/Caches/a", 1024}};
    for (const char *output : {"1\t/Library/Caches/a\n2\t/Library/Logs/b\n",
                               "1\t/Library/Caches/a\r2\t/Library/Logs/b\r",
                               "1\t/Library/Caches/a\r\n2\t/Library/Logs/b\r\n",
                               "\n\n1\t/Library/Caches/a\r\n\r\n2\t/Library/Logs/b"})
        EXPECT_EQ(rows(output), expected) << output;
}

// A url is accepted only strictly below one of the roots, compared after standardizing, by whole
// path components and without regard to letter case. A single refused url yields no command at
// all, so a removal is never carried out in part.
TEST(PrivilegedInventoryTest, RemoveCommand)
{
    const std::vector<Location> roots = PI::allowedRoots();
    // Dots are resolved before the check: "/Library/Caches/./x/../a" ends up inside the root,
    // "/Library/Caches/../Preferences/x" outside it. A trailing separator has to go, since "link/"
    // would name the folder a symbolic link points to instead of the link itself.
    const struct
    {
        const char *name;
        std::vector<Location> urls;
        std::vector<Location> roots;
        std::optional<std::string> command;
    } cases[] = {
        {"two entries",
         {loc("/Library/Caches/a"), loc("/Library/Logs/b")},
         roots,
         "rm -rf '/Library/Caches/a' '/Library/Logs/b'"},
        {"quotes and shell characters stay literal",
         {loc("/Library/Caches/it's $(x) `y`")},
         roots,
         "rm -rf '/Library/Caches/it'\\''s $(x) `y`'"},
        {"no trailing separator",
         {Location::fromPath("/Library/Caches/link/", true)},
         roots,
         "rm -rf '/Library/Caches/link'"},
        {"other letter case is below the root and kept",
         {loc("/library/caches/a")},
         roots,
         "rm -rf '/library/caches/a'"},
        {"standardized", {loc("/Library/Caches/./x/../a")}, roots, "rm -rf '/Library/Caches/a'"},
        {"a blank at the end of a name stays",
         {loc("/Library/Caches/a ")},
         roots,
         "rm -rf '/Library/Caches/a '"},
        {"no urls", {}, roots, std::nullopt},
        {"a root itself", {Location::fromPath("/Library/Caches", true)}, roots, std::nullopt},
        {"a root itself without the folder mark", {loc("/Library/Caches")}, roots, std::nullopt},
        {"a root in other letter case", {loc("/library/caches")}, roots, std::nullopt},
        {"outside once standardized",
         {loc("/Library/Caches/../Preferences/x")},
         roots,
         std::nullopt},
        {"a sibling with the root as a prefix", {loc("/Library/CachesX/a")}, roots, std::nullopt},
        {"the parent", {loc("/Library")}, roots, std::nullopt},
        {"no roots", {loc("/Library/Caches/a")}, {}, std::nullopt},
        {"one bad url refuses all",
         {loc("/Library/Caches/a"), loc("/etc/passwd")},
         roots,
         std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PI::removeCommand(c.urls, c.roots), c.command) << c.name;
}

namespace {

// What the shell prints for the command, NULs and all.
std::string shellOutput(const std::string &command)
{
    // If the shell can't be started, the text stays empty. Otherwise pclose waits for the command
    // to end, so a removal is complete by the time this function returns.
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    // Appends by length, not as a C string, which would stop at the first NUL.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// A set, because the order of a directory listing is unspecified.
std::set<std::string> namesIn(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(PrivilegedInventoryTest, RecordsOfTheRealDuNameEveryEntryExactly)
{
    // The added 0 option makes du end each record with a NUL, the one byte besides the slash that
    // can't occur in a file name.
    EXPECT_EQ(PI::listRecordsCommand(PI::allowedRoots()),
              "du -0sk '/Library/Caches'/* 2>/dev/null; du -0sk '/Library/Logs'/* 2>/dev/null");

    const brimvale::testing::TempHome home;
    const std::string root = home.makeFolder("Caches");
    const std::vector<Location> roots{Location::fromPath(root, true)};
    // "victim" is the trap. The plain listing breaks "victim\nbig" after its first half, which
    // reads as a second entry for "victim", so that path appears twice among the lines. The
    // leading dash does no harm, because the expanded pattern puts the folder's path in front of
    // it.
    const struct
    {
        const char *label;
        std::string name;
        // Whether du's lines (the plain listing) still name the entry exactly; the records
        // always do.
        bool linesHoldIt;
    } names[] = {
        {"plain", "plain", true},
        {"a stray byte", "bad\xff", true},
        {"another stray byte beside it", "bad\xfe", true},
        {"a real replacement character", "bad\xef\xbf\xbd", true},
        {"the victim of a line feed", "victim", false},
        {"a line feed", "victim\nbig", false},
        {"a carriage return", "cr\rname", false},
        {"a leading dash", "-rf", true},
    };
    for (const auto &n : names)
        home.writeFile("Caches/" + n.name, 5000);

    const std::vector<PrivilegedEntry> entries =
        PI::parseDuOutput(shellOutput(PI::listRecordsCommand(roots)));
    const std::vector<PrivilegedEntry> lines =
        PI::parseDuOutput(shellOutput(PI::listCommand(roots)));
    // The match has to be exact before going on: a lost or an extra record would shift the
    // selection further down.
    ASSERT_EQ(entries.size(), std::size(names));
    for (const auto &n : names) {
        const std::string path = root + "/" + n.name;
        const auto named = [&](const PrivilegedEntry &e) {
            return e.url.path() == path;
        };
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(), named), 1) << n.label;
        // Exactly one match counts as naming the entry; both none and two mean that the lines
        // don't hold it.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), named) == 1, n.linesHoldIt) << n.label;
    }

    // Select every other entry; root's command removes exactly those.
    std::vector<Location> selected;
    // Holds the names that have to survive. With eight entries, positions 0, 2, 4 and 6 are
    // removed and the other four are kept.
    std::set<std::string> kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % 2 == 0)
            selected.push_back(entries[i].url);
        else
            kept.insert(entries[i].displayName);
    }
    // One parsed path outside the root would leave this empty, so it has to be checked before it
    // is used.
    const std::optional<std::string> command = PI::removeCommand(selected, roots);
    ASSERT_TRUE(command);
    shellOutput(*command);
    // Comparing whole sets catches both an entry that was spared and a neighbour that was removed
    // by mistake.
    EXPECT_EQ(namesIn(root), kept);
}

TEST(PrivilegedInventoryTest, NulRecordsKeepLineBreaksInsideNames)
{
    using namespace std::string_literals;
    // The s suffix makes a std::string with the NULs inside; a plain literal would end at the
    // first one. Once NULs are present, line breaks no longer split records. The last record
    // therefore stays one entry of 2,048 bytes, even though its name contains what looks like a
    // line of its own. The record with the count "x" is dropped.
    const std::string output = "4\t/Library/Caches/victim\0"
                               "3000\t/Library/Caches/victim\nbig\0"
                               "1\t/Library/Caches/cr\rname\0"
                               "x\t/Library/Caches/bad\0"
                               "2\t/Library/Caches/\r\n4\t/Library/Caches/forged\0"s;
    EXPECT_EQ(rows(output),
              (std::vector<Row>{{"/Library/Caches/victim\nbig", 3000 * 1024},
                                {"/Library/Caches/victim", 4096},
                                {"/Library/Caches/\r\n4\t/Library/Caches/forged", 2048},
                                {"/Library/Caches/cr\rname", 1024}}));
}
