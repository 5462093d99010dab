/*
 * Runs the large-file scan on real files written under a temporary home folder and compares the
 * listed paths, in result order, with the expected ones. The fixture's scan() combines a root, a
 * byte threshold and a policy made from that home, then sends the scanner's warning lines to a
 * member that lives as long as the test. Warnings therefore add up over several scans, and a test
 * that checks them after each one has to clear them in between. Unreadable folders are simulated
 * by a file manager wrapped around the real one, so the files on disk stay readable.
 */
#include "core/scan/LargeFileScanner.h"

#include "core/platform/ForwardingFileManager.h"
#include "core/files/LocalFileManager.h"
#include "support/FileTreeTools.h"
#include "support/TempHome.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace brimvale;
using brimvale::ForwardingFileManager;
using brimvale::testing::allocatedBytes;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::makeLink;
using brimvale::testing::TempHome;

namespace {

// A walk in which chosen folders cannot be opened: they are met, then reported as
// unreadable and not entered, as the real walk does with a folder it may not read.
class UnreadableFoldersFileManager final : public ForwardingFileManager
{
public:
    UnreadableFoldersFileManager(FileManager &inner, std::set<std::string> unreadable)
        : ForwardingFileManager(inner)
        , m_unreadable(std::move(unreadable))
    { }

    // Wraps the caller's visitor and leaves the walking to the inner manager. The wrapper refers
    // to the parameters by reference, so it must not be used after this call returns.
    Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                 const WalkVisitor &visit, const WalkErrorHandler &onError,
                                 std::stop_token stop,
                                 const std::optional<Location> &anchor) const override
    {
        const auto guarded = [&](const WalkEntry &entry) {
            // The visitor is asked first. A folder it declines by itself returns here and never
            // reaches the error handler, which is why an unreadable folder causes a warning only
            // if the scan wanted to enter it.
            const WalkAction action = visit(entry);
            if (action != WalkAction::proceed || entry.type != FileType::directory
                || m_unreadable.count(entry.path) == 0)
                return action;
            // EACCES is the code whose system text is "Permission denied", the wording the warning
            // is checked for.
            if (onError)
                onError(entry.location(), FileError::fromErrno(EACCES));
            // The folder can in fact be read, so with proceed the inner walk would go in and list
            // its files.
            return WalkAction::skipDescendants;
        };
        return inner().walk(root, options, guarded, onError, std::move(stop), anchor);
    }

private:
    // Full paths, compared as strings with the path of the walk's entry, so they need the same
    // spelling, with no slash at the end.
    std::set<std::string> m_unreadable;
};

class LargeFileScannerTest : public ::testing::Test
{
protected:
    std::string path(const std::string &relative) const { return home.home() + "/" + relative; }
    Location folder(const std::string &relative) const
    {
        return Location::fromPath(path(relative), true);
    }
    SafetyPolicy policy() const
    {
        return SafetyPolicy::standard(
            PathContext(Location::fromPath(home.home(), true), std::nullopt, {}), false);
    }

    // With no manager given in `through`, the scan uses the real one. Warnings are appended and
    // never cleared here.
    std::vector<LargeFileItem> scan(const Location &root, std::int64_t minBytes,
                                    const FileManager *through = nullptr)
    {
        return LargeFileScanner::scan(
            root, minBytes, policy(), through ? *through : files,
            [this](const std::string &line) { warnings.push_back(line); });
    }

    // The listed files below the home folder, in result order.
    std::vector<std::string> names(const std::vector<LargeFileItem> &items) const
    {
        std::vector<std::string> out;
        // The + 1 also drops the slash after the home folder: with a home of /t/h, /t/h/big.log is
        // cut at 5 and gives big.log. An item outside the home would be cut at the wrong place.
        for (const LargeFileItem &item : items)
            out.push_back(item.url.path().substr(home.home().size() + 1));
        return out;
    }

    TempHome home;
    LocalFileManager files;
    std::vector<std::string> warnings;
};

using Lines = std::vector<std::string>;

// 262,144 bytes, a whole number of 4096-byte blocks, so the sizes derived from it need no rounding
// up on a file system with such blocks.
constexpr std::size_t big = 64 * 4096;

} // namespace

TEST_F(LargeFileScannerTest, ListsLargeFilesLargestFirstWhereverTheUserKeepsThem)
{
    // The four files to be listed have different sizes, the closest pair being one block of 4096
    // apart, so only one order is right. big.log is written with just the threshold.
    home.writeFile("Downloads/disk.iso", 3 * big);
    home.writeFile("Documents/Videos/talk.mov", 2 * big);
    home.writeFile(".cache/models/weights.bin", big + 4096);
    home.writeFile("big.log", big);
    home.writeFile("Projects/small.txt", 4096);
    // Never listed: package contents, protected folders, links, sparse space.
    home.writeFile("Applications/Tool.app/Contents/Resources/data.pak", 4 * big);
    home.writeFile("Projects/app/.git/objects/pack/pack-1.pack", 4 * big);
    home.writeFile("Library/Mail/V10/mailbox.db", 4 * big);
    home.writeFile("Pictures/Photos Library.photoslibrary/database/photos.db", 4 * big);
    home.makeFolder("Desktop");
    makeLink(path("Downloads/disk.iso"), path("Desktop/disk link.iso"));
    {
        const int fd = ::open(path("sparse.img").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // Sets a length of 26,214,400 bytes without writing data. A scan that went by file length
        // would put this file first.
        ASSERT_EQ(::ftruncate(fd, 100 * big), 0);
        ::close(fd);
    }

    const std::vector<LargeFileItem> items = scan(folder(""), big);
    EXPECT_EQ(names(items),
              (Lines{"Downloads/disk.iso", "Documents/Videos/talk.mov", ".cache/models/weights.bin",
                     "big.log"}));
    EXPECT_TRUE(warnings.empty());

    ASSERT_EQ(items.size(), 4u);
    const LargeFileItem &first = items.front();
    EXPECT_EQ(first.size, allocatedBytes(path("Downloads/disk.iso")));
    EXPECT_EQ(first.name, "disk.iso");
    EXPECT_EQ(first.dirPath, path("Downloads"));
    EXPECT_FALSE(first.url.isDirectory());
    EXPECT_NE(items[0].id, items[1].id);
    EXPECT_EQ(LargeFileItem(Location::fromPath("/x/y.bin"), 1'234'000).formattedSize(), "1.2 MB");
}

TEST_F(LargeFileScannerTest, ThresholdIsInclusiveAndCountsAllocatedBytes)
{
    home.writeFile("Data/exact.bin", 10 * 4096 - 100);
    home.writeFile("Data/empty.txt", 0);
    // Measured, not computed: 40,860 bytes fill ten blocks of 4096 and take 40,960, but the block
    // size belongs to the file system. If the allocated size were not larger than the length, the
    // test could not tell the two apart, so it ends there.
    const std::int64_t exact = allocatedBytes(path("Data/exact.bin"));
    ASSERT_GT(exact, 10 * 4096 - 100);

    EXPECT_EQ(names(scan(folder("Data"), exact)), (Lines{"Data/exact.bin"}));
    EXPECT_TRUE(names(scan(folder("Data"), exact + 1)).empty());
    // A threshold of 0 lets even the empty file in, and it comes last.
    EXPECT_EQ(names(scan(folder("Data"), 0)), (Lines{"Data/exact.bin", "Data/empty.txt"}));
}

TEST_F(LargeFileScannerTest, EqualSizesKeepTheWalkOrder)
{
    for (const char *name : {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"})
        home.writeFile(std::string("Same/") + name, big);
    // The order in which the file system lists the names, which need not be alphabetical. The sort
    // by size has to be stable to keep it.
    Lines walkOrder;
    for (const std::string &name : fileSystemOrder(path("Same")))
        walkOrder.push_back("Same/" + name);
    EXPECT_EQ(names(scan(folder("Same"), big)), walkOrder);
}

TEST_F(LargeFileScannerTest, UnreadableFoldersGiveOneWarningEachAndTheScanGoesOn)
{
    home.writeFile("Work/closed/inside.bin", big);
    home.writeFile("Work/open/visible.bin", big);
    // A protected folder is never entered, so its unreadable inside says nothing.
    home.writeFile("Library/Mail/Inbox/mail.db", big);
    const UnreadableFoldersFileManager failing(files,
                                               {path("Work/closed"), path("Library/Mail/Inbox")});

    EXPECT_EQ(names(scan(folder(""), big, &failing)), (Lines{"Work/open/visible.bin"}));
    EXPECT_EQ(warnings, (Lines{"skip closed: Permission denied"}));
}

TEST_F(LargeFileScannerTest, RootsThatCannotBeWalked)
{
    home.writeFile("Real/big.bin", big);
    makeLink(path("Real"), path("Linked"));

    // A root reached through a link is refused like the removal would be.
    EXPECT_TRUE(scan(folder("Linked"), big).empty());
    EXPECT_EQ(warnings, (Lines{"skip Linked: Too many levels of symbolic links"}));

    // Without this the next comparison would also see the warning about the link.
    warnings.clear();
    EXPECT_TRUE(scan(folder("missing"), big).empty());
    EXPECT_EQ(warnings, (Lines{"skip missing: No such file or directory"}));

    // Outside the allowed roots nothing could be listed.
    warnings.clear();
    // The threshold of 0 rules out size as the cause of the empty result. The policy alone keeps
    // Real/big.bin out, and it does so without a warning.
    EXPECT_TRUE(scan(Location::fromPath(home.root(), true), 0).empty());
    EXPECT_TRUE(warnings.empty());

    // The allowed root may be the walked folder itself.
    EXPECT_EQ(names(scan(folder(""), big)), (Lines{"Real/big.bin"}));
}

TEST_F(LargeFileScannerTest, APickedFolderThatIsALinkIsNotWalked)
{
    home.writeFile("Documents/work/x.iso", big);
    home.makeFolder("Downloads");
    makeLink(path("Documents/work"), path("Downloads/big"));
    // The picked folder is part of the policy, so the fixture's scan(), whose policy has none,
    // cannot be used here.
    const SafetyPolicy scoped = SafetyPolicy::standard(
        PathContext(Location::fromPath(home.home(), true), folder("Downloads/big"), {}), false);
    EXPECT_TRUE(
        LargeFileScanner::scan(folder("Downloads/big"), 0, scoped, files,
                               [this](const std::string &line) { warnings.push_back(line); })
            .empty());
    EXPECT_EQ(warnings, (Lines{"skip big: Too many levels of symbolic links"}));
}

// What is in a trash was put there already: listed again, it would be moved again and lose
// its information.
TEST_F(LargeFileScannerTest, TrashFoldersArePassedOver)
{
    home.writeFile("Downloads/kept.iso", big);
    home.writeFile(".local/share/Trash/files/trashed.iso", big);
    home.writeFile(".local/share/Trash/files/dir/deeper.iso", big);
    home.writeFile("stick/.Trash-1000/files/a.iso", big);
    home.writeFile("stick/.Trash/1000/files/b.iso", big);
    // A folder that is merely called "files" is no trash, so its content is listed.
    home.writeFile("Projects/files/c.iso", big);
    std::vector<std::string> found = names(scan(folder(""), big));
    // All files have the same size and would come in walk order, which differs between file
    // systems.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Lines{"Downloads/kept.iso", "Projects/files/c.iso"}));
    // Starting inside a trash gives nothing either, so the folders above the root count too, not
    // just those met on the way down.
    EXPECT_TRUE(scan(folder(".local/share/Trash/files"), big).empty());
    EXPECT_TRUE(scan(folder(".local/share/Trash/files/dir"), big).empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LargeFileScannerTest, StopEndsTheWalk)
{
    home.writeFile("Data/big.bin", big);
    std::stop_source source;
    // The stop is requested before the scan starts. With a threshold of 0, big.bin would be listed
    // if the token were ignored.
    source.request_stop();
    EXPECT_TRUE(
        LargeFileScanner::scan(folder("Data"), 0, policy(), files, {}, source.get_token()).empty());
}
