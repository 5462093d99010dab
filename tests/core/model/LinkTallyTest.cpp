#include "core/model/LinkTally.h"

#include <gtest/gtest.h>
#include <string>

using namespace brimvale;

namespace {

struct Entry
{
    FileType type;
    std::int64_t bytes;
    std::uint32_t links;
    std::uint64_t inode;
};

} // namespace

// What each entry adds as the tally meets it, and what the tally still holds afterwards: a
// file goes with its last link, and a file whose links were all met is no longer held.
TEST(LinkTally, AFileCountsWithItsLastLinkAndIsLetGo)
{
    const std::string path = "/h/x";
    const auto walkEntry = [&](const Entry &e) {
        WalkEntry entry{path};
        entry.type = e.type;
        entry.allocatedSize = e.bytes;
        entry.linkCount = e.links;
        entry.identity = FileIdentity{7, e.inode};
        return entry;
    };
    LinkTally tally;
    struct Step
    {
        Entry entry;
        bool asItem;
        std::int64_t adds;
        std::size_t held;
    };
    const Step steps[] = {
        {{FileType::regular, 4096, 1, 1}, false, 4096, 0},
        {{FileType::regular, 8192, 3, 2}, false, 0, 1},
        {{FileType::regular, 8192, 3, 2}, false, 0, 1},
        {{FileType::regular, 1024, 2, 3}, false, 0, 2},
        {{FileType::regular, 8192, 3, 2}, false, 8192, 1},
        // A link counts its own blocks only as an item of its own; a folder never.
        {{FileType::symbolicLink, 4096, 1, 4}, false, 0, 1},
        {{FileType::symbolicLink, 4096, 1, 4}, true, 4096, 1},
        {{FileType::directory, 4096, 2, 5}, true, 0, 1},
    };
    for (const Step &step : steps) {
        const WalkEntry entry = walkEntry(step.entry);
        EXPECT_EQ(step.asItem ? tally.addItem(entry) : tally.add(entry), step.adds);
        EXPECT_EQ(tally.unmet().size(), step.held);
    }
    EXPECT_EQ(tally.unmet(), (std::vector<LinkedFile>{{FileIdentity{7, 3}, 1024, 2, 1}}));
    // The other link, measured in another item.
    EXPECT_EQ(tally.add(Footprint{10, {{FileIdentity{7, 3}, 1024, 2, 1}}}), 10 + 1024);
    EXPECT_TRUE(tally.holdsNothing());
}
