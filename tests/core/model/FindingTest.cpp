/*
 * Checks a finding's two identities and the sums of a category result. The id is new for each
 * constructed object, while the stable key depends only on the vendor id or, without one, on the
 * path, so it can match the same item again later. A result counts as empty by its findings alone.
 */
#include "core/model/Finding.h"

#include "core/model/CategoryResult.h"

#include <gtest/gtest.h>
#include <set>

using namespace brimvale;

namespace {

Finding finding(const char *path, bool folder, std::int64_t bytes,
                std::optional<std::string> vendor = std::nullopt)
{
    return Finding("cache", Location::fromPath(path, folder), "name", bytes, RiskLevel::safeAuto,
                   std::nullopt, std::move(vendor));
}

} // namespace

TEST(FindingTest, EveryConstructionIsANewItem)
{
    const Finding a = finding("/a", false, 1);
    const Finding b = finding("/a", false, 1);
    EXPECT_NE(a.id, b.id);
    // A set drops duplicates, so 100 entries mean that no id was repeated.
    std::set<std::string> texts;
    for (int i = 0; i < 100; ++i)
        texts.insert(finding("/a", false, 1).id.toString());
    EXPECT_EQ(texts.size(), 100u);
    const std::string text = a.id.toString();
    EXPECT_EQ(text.size(), 36u);
    // In the 8-4-4-4-12 text form of a UUID, index 14 opens the third group (8 + 1 + 4 + 1) and
    // holds the version; 4 marks a random UUID.
    EXPECT_EQ(text[14], '4');
}

TEST(FindingTest, StableKey)
{
    EXPECT_EQ(finding("/Users/u/Library/Caches/C", true, 1).stableKey(),
              "/Users/u/Library/Caches/C");
    // Marking the location as a folder or not must leave the key unchanged.
    EXPECT_EQ(finding("/Users/u/Library/Caches/C", false, 1).stableKey(),
              "/Users/u/Library/Caches/C");
    EXPECT_EQ(finding("/x", true, 1, "com.apple.runtime.1").stableKey(), "com.apple.runtime.1");
    // With a vendor id the path no longer matters, so an item that moved keeps its key.
    EXPECT_EQ(finding("/elsewhere", true, 1, "com.apple.runtime.1").stableKey(),
              "com.apple.runtime.1");
    EXPECT_EQ(finding("/x", true, 1, "").stableKey(), "");
}

TEST(FindingTest, ResultTotalsAndEmptiness)
{
    CategoryResult result("cache");
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(result.totalBytes(), 0);

    // Neither a warning nor a reason for being unavailable makes a result non-empty.
    result.warnings.push_back("skip x: Permission denied");
    result.unavailableReason = "requires helper tools";
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(result.totalBytes(), 0);

    result.findings.push_back(finding("/a", false, 10));
    result.findings.push_back(finding("/b", false, 32));
    EXPECT_FALSE(result.isEmpty());
    EXPECT_EQ(result.totalBytes(), 42);
}
