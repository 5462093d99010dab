/*
 * Checks how a file or folder is moved to the trash: which trash folder is chosen, what name the
 * item gets there, and what its info file records. The format tests call the free functions of
 * Trash with fixed strings and touch no disk. The TrashTest cases work on real files in the
 * fixture's home folder, mostly through files.trashItem, then look at both halves of the result,
 * the item under files and its .trashinfo under info. Those two must appear and vanish together,
 * so failed moves are checked for leftovers as well. Cases that need a mount, an immutable folder
 * or a second owner skip themselves where the machine does not allow it.
 */
#include "core/files/Trash.h"

#include "core/files/LocalFileManager.h"
#include "core/text/PercentEncoding.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"
#include "support/ZoneOverride.h"

#include <ctime>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace brimvale;
namespace Trash = brimvale::platform::Trash;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::ImmutableFlag;
using brimvale::testing::itemExists;
using brimvale::testing::makeLink;
using brimvale::testing::readText;
using brimvale::testing::TmpfsMount;
using brimvale::testing::ZoneOverride;

namespace {

// Adds the home trash's default location to the fixture. A test that sets XDG_DATA_HOME has to
// spell out its paths itself, because trashPath does not look at the environment.
class TrashTest : public brimvale::testing::HomeFixture
{
protected:
    std::string trashPath(const std::string &relative) const
    {
        return path(".local/share/Trash/" + relative);
    }

    // Trashes and returns the new location's path.
    std::string trash(const std::string &relative, bool folder = false)
    {
        // The result can fail, and even a success holds an optional location. Both levels are
        // tested before the path is read, and an empty string comes back otherwise, so a caller's
        // comparison with the expected path fails too.
        const auto moved = files.trashItem(at(relative, folder));
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_TRUE(moved.ok()) << (moved.ok() ? "" : moved.error().description);
        return moved.ok() && moved.value() ? moved.value()->path() : std::string();
    }
};

} // namespace

TEST(TrashFormatTest, InfoTextEncodesThePathAndGivesLocalTime)
{
    // POSIX zone strings count the offset westwards, so XYZ-2 lies two hours east of UTC and time
    // 0 reads 02:00:00 on the same day.
    ZoneOverride zone("XYZ-2");
    // Slashes stay as separators while the space, the percent sign, # and ? are escaped. The ä is
    // encoded byte by byte in UTF-8, giving %C3%A4.
    EXPECT_EQ(
        Trash::infoText("/home/u/a b/ä%#?.txt", 0),
        "[Trash Info]\nPath=/home/u/a%20b/%C3%A4%25%23%3F.txt\nDeletionDate=1970-01-01T02:00:00\n");
}

TEST(TrashFormatTest, CandidateNamesKeepTheExtensionAndFitTheInfoName)
{
    struct Case
    {
        const char *name;
        int attempt;
        const char *expected;
    };
    // Attempt 1 leaves the name as it is; later attempts put their number before the last
    // extension only, so archive.tar.gz becomes archive.tar.3.gz. A leading dot does not start an
    // extension, hence .bashrc.2 and not .2.bashrc.
    const Case cases[] = {
        {"report.txt", 1, "report.txt"},           {"report.txt", 2, "report.2.txt"},
        {"archive.tar.gz", 3, "archive.tar.3.gz"}, {".bashrc", 2, ".bashrc.2"},
        {"Makefile", 12, "Makefile.12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Trash::candidateName(c.name, c.attempt), c.expected)
            << c.name << " " << c.attempt;

    // The name has 244 bytes, and .trashinfo adds 10, so attempt 1 fits the 255-byte limit with
    // one byte to spare. Attempt 2 would reach 256 and attempt 1000 would reach 259, so the run of
    // x has to shrink by one and four bytes while .txt survives.
    const std::string longName = std::string(240, 'x') + ".txt";
    for (int attempt : {1, 2, 1000}) {
        const std::string candidate = Trash::candidateName(longName, attempt);
        EXPECT_LE(candidate.size() + std::string(".trashinfo").size(), 255u) << attempt;
        EXPECT_EQ(candidate.substr(candidate.size() - 4), ".txt");
    }
    // A multi-byte character is never cut in half.
    const std::string wide = std::string(244, 'x') + "ééééé";
    // The name is 244 + 5 * 2 = 254 bytes and only 245 are available. Byte 245 is the first half
    // of an é, so the cut steps back to 244.
    const std::string cut = Trash::candidateName(wide, 1);
    EXPECT_EQ(cut.size(), 244u);
}

// Names of stray bytes (not UTF-8) too long for the info file's name: the cut never leaves
// a name that is empty or a dot folder.
TEST(TrashFormatTest, CandidateNamesOfStrayBytesAreCutToUsableNames)
{
    // Bytes of 0x80 are UTF-8 continuation bytes with no character start before them. Stepping
    // back to a character boundary would run to the front of the name and leave nothing, a dot or
    // two dots; the four names, each 250 bytes long, cover these endings.
    const std::string tail(249, '\x80');
    for (const std::string &name :
         {std::string(250, '\x80'), "." + tail, ".." + tail.substr(1), "\xe9" + tail}) {
        for (int attempt : {1, 2}) {
            const std::string candidate = Trash::candidateName(name, attempt);
            EXPECT_LE(candidate.size(), 245u) << attempt;
            // Attempt 2 ends in .2, two bytes that are taken off to get back the part cut from the
            // original name.
            const std::string stem =
                attempt == 1 ? candidate : candidate.substr(0, candidate.size() - 2);
            // Three bytes are enough to rule out the empty name, "." and "..".
            EXPECT_GE(stem.size(), 3u) << attempt;
            // The kept part must be an unchanged beginning of the name, with no bytes replaced or
            // dropped in the middle.
            EXPECT_EQ(stem, name.substr(0, stem.size())) << attempt;
            if (attempt == 2) {
                EXPECT_EQ(candidate.substr(candidate.size() - 2), ".2");
            }
        }
    }
}

TEST(TrashFormatTest, TrashFoldersAndWhatLiesInThem)
{
    // The home trash is recognised by comparison with this path, not by the word Trash, which is
    // why /h/Trash/files/g counts as an ordinary file.
    const std::string own = "/h/.local/share/Trash";
    struct Case
    {
        const char *path;
        bool isTrashFolder;
        bool isInsideTrash;
    };
    // The two answers exclude each other in these rows: the trash folder itself is not inside the
    // trash, while its files folder and what lies below are. Entries under info are neither. On a
    // volume the suffix decides, so .Trash-1000 counts and .Trash-x does not.
    const Case cases[] = {
        {"/h/.local/share/Trash", true, false},
        {"/h/.local/share/Trash/files", false, true},
        {"/h/.local/share/Trash/files/a.iso", false, true},
        {"/h/.local/share/Trash/files/dir/deep/b", false, true},
        {"/h/.local/share/Trash/info/a.iso.trashinfo", false, false},
        {"/media/stick/.Trash-1000", true, false},
        {"/media/stick/.Trash-1000/files/c", false, true},
        {"/media/stick/.Trash/1000", true, false},
        {"/media/stick/.Trash/1000/files/d", false, true},
        {"/media/stick/.Trash-x/files/e", false, false},
        {"/h/Projects/files/f", false, false},
        {"/h/Trash/files/g", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Trash::isTrashFolder(c.path, own), c.isTrashFolder) << c.path;
        EXPECT_EQ(Trash::isInsideTrash(c.path, own), c.isInsideTrash) << c.path;
    }
}

TEST_F(TrashTest, HomeTrashIsCreatedOnDemandAndGetsTheInfoFirst)
{
    home.writeFile("Library/Caches/a b%.bin", 5000);
    // Guards the test's premise: with .local absent, the move has to create the whole chain of
    // folders.
    ASSERT_FALSE(itemExists(path(".local")));

    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(trash("Library/Caches/a b%.bin"), trashPath("files/a b%.bin"));
    EXPECT_FALSE(itemExists(path("Library/Caches/a b%.bin")));
    EXPECT_EQ(readText(trashPath("files/a b%.bin")).size(), 5000u);

    const std::string info = readText(trashPath("info/a b%.bin.trashinfo"));
    const std::regex form(
        "\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, form)) << info;
    EXPECT_EQ(match[1].str(), percentEncoded(path("Library/Caches/a b%.bin")));
    // The line above compares with the project's own encoder, so this literal catches an error
    // that both sides would share.
    EXPECT_NE(match[1].str().find("a%20b%25.bin"), std::string::npos);
    std::tm parsed{};
    ASSERT_NE(::strptime(match[2].str().c_str(), "%Y-%m-%dT%H:%M:%S", &parsed), nullptr);
    // A negative value lets mktime work out whether summer time applies; the zero from the
    // initialiser would claim it does not and shift the result by an hour in summer.
    parsed.tm_isdst = -1;
    const std::time_t when = std::mktime(&parsed);
    // The recorded date has whole seconds, so one second of slack is allowed at both ends.
    EXPECT_GE(when, before - 1);
    EXPECT_LE(when, std::time(nullptr) + 1);

    struct stat st
    {
    };
    ASSERT_EQ(::stat(trashPath("files").c_str(), &st), 0);
    // The folder holds private files, so group and others get no access at all.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, NameClashesPickTheNextName)
{
    home.writeText("C/report.txt", "one");
    EXPECT_EQ(trash("C/report.txt"), trashPath("files/report.txt"));
    home.writeText("C/report.txt", "two");
    EXPECT_EQ(trash("C/report.txt"), trashPath("files/report.2.txt"));
    // The content shows that the second file took the numbered name and did not overwrite the
    // first.
    EXPECT_EQ(readText(trashPath("files/report.2.txt")), "two");
    EXPECT_TRUE(itemExists(trashPath("info/report.2.txt.trashinfo")));

    // A file without information, and information without a file, both block a name.
    home.writeText(".local/share/Trash/files/orphan", "old");
    home.writeText(".local/share/Trash/info/lonely.trashinfo", "[Trash Info]\n");
    home.writeText("C/orphan", "new");
    home.writeText("C/lonely", "new");
    EXPECT_EQ(trash("C/orphan"), trashPath("files/orphan.2"));
    EXPECT_EQ(readText(trashPath("files/orphan")), "old");
    // Information written beside the old orphan would give it an origin that belongs to the new
    // file, so trying that name must leave nothing behind.
    EXPECT_FALSE(itemExists(trashPath("info/orphan.trashinfo")));
    EXPECT_EQ(trash("C/lonely"), trashPath("files/lonely.2"));
    // The mirror case: a file placed here would be paired with the stale lonely.trashinfo and its
    // wrong origin.
    EXPECT_FALSE(itemExists(trashPath("files/lonely")));

    // 250 bytes are a valid file name, but with .trashinfo they make 260, so both halves are
    // stored under the first 245 bytes.
    const std::string longName = std::string(250, 'n');
    home.writeText("C/" + longName, "long");
    const std::string moved = trash("C/" + longName);
    EXPECT_EQ(Location::fromPath(moved).lastPathComponent(), std::string(245, 'n'));
}

TEST_F(TrashTest, LongNamesOfStrayBytesAreTrashed)
{
    // The same cut as in the format test, here carried through to disk: no character boundary
    // exists, so the name is cut at exactly 245 bytes and the info file's name reaches 255.
    const std::string name(250, '\x80');
    home.writeText("C/" + name, "stray");
    const std::string moved = trash("C/" + name);
    EXPECT_EQ(Location::fromPath(moved).lastPathComponent(), std::string(245, '\x80'));
    EXPECT_EQ(readText(moved), "stray");
    EXPECT_TRUE(itemExists(trashPath("info/" + std::string(245, '\x80') + ".trashinfo")));
}

// Moved again, an item would leave its information behind, and no trash could restore it.
TEST_F(TrashTest, AnItemInATrashIsNotTrashedAgain)
{
    home.writeFile("C/a.iso", 10);
    home.writeFile("C/dir/b", 10);
    const std::string first = trash("C/a.iso");
    trash("C/dir", true);
    // These are plain folders in the home, not mounted volumes, so the refusal has to come from
    // the shape of the path.
    home.writeFile("stick/.Trash-1000/files/c", 10);
    home.writeFile("stick/.Trash/1000/files/d", 10);
    for (const std::string &item :
         {first, trashPath("files/dir/b"), path("stick/.Trash-1000/files/c"),
          path("stick/.Trash/1000/files/d")}) {
        // The list covers a trashed item itself, a file deeper inside a trashed folder, and both
        // layouts of a volume's trash.
        const auto refused = files.trashItem(Location::fromPath(item));
        ASSERT_FALSE(refused.ok()) << item;
        EXPECT_EQ(refused.error(), FileError::alreadyInTrash()) << item;
        EXPECT_EQ(refused.error().description, "is already in the Trash");
        EXPECT_TRUE(itemExists(item));
    }
    EXPECT_TRUE(itemExists(trashPath("info/a.iso.trashinfo")));
    // Only a.iso and dir are there; a repeated move would have added a numbered entry.
    EXPECT_EQ(fileSystemOrder(trashPath("files")).size(), 2u);
}

TEST_F(TrashTest, XdgDataHomeAndFoldersAndLinksAsThemselves)
{
    ::setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    home.writeFile("C/folder/inner", 10);
    home.writeFile("Documents/keep.txt", 10);
    // The link's target is a folder with a file in it, so following the link would move or lose
    // real documents.
    makeLink(path("Documents"), path("C/link"));

    EXPECT_EQ(trash("C/folder", true), path("xdg/Trash/files/folder"));
    EXPECT_TRUE(itemExists(path("xdg/Trash/files/folder/inner")));
    EXPECT_EQ(trash("C/link"), path("xdg/Trash/files/link"));
    struct stat st
    {
    };
    // lstat looks at the link itself; stat would follow it and report a folder.
    ASSERT_EQ(::lstat(path("xdg/Trash/files/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(itemExists(path("Documents/keep.txt")));
    EXPECT_EQ(files.trashDirectory(), Location::fromPath(path("xdg/Trash/files"), true));
}

TEST_F(TrashTest, AFailedMoveLeavesTheItemAndNoInformation)
{
    home.writeFile("C/stays.bin", 100);
    // Both folders exist beforehand, so the emptiness checks at the end look at real folders and
    // the failure can only come from moving the item.
    home.makeFolder(".local/share/Trash/files");
    home.makeFolder(".local/share/Trash/info");
    // An immutable folder does not give up its entries, even to root, so taking stays.bin out of
    // it fails with EPERM. Permission bits would not stop root.
    ImmutableFlag immutable(path("C"));
    if (!immutable.supported())
        GTEST_SKIP() << "no immutable attribute here";

    const auto moved = files.trashItem(at("C/stays.bin"));
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().description, "Operation not permitted");
    EXPECT_TRUE(itemExists(path("C/stays.bin")));
    // Information without its item would block the name for later and describe something that was
    // never trashed.
    EXPECT_TRUE(fileSystemOrder(trashPath("info")).empty());
    EXPECT_TRUE(fileSystemOrder(trashPath("files")).empty());

    EXPECT_EQ(files.trashItem(at("C/missing")).error().code, ENOENT);
}

TEST_F(TrashTest, RemovingFromTheTrashTakesTheInformationAlong)
{
    home.writeFile("C/one/inner", 10);
    home.writeFile("C/two", 10);
    trash("C/one", true);
    trash("C/two");
    // Taken after the first moves, and it names the files folder, so the paths appended below are
    // item names as they appear in the trash.
    const Location trashFolder = *files.trashDirectory();

    // Deeper inside an item, the item's information stays.
    ASSERT_TRUE(files.removeItem(trashFolder.appending("one/inner", false)).ok());
    EXPECT_TRUE(itemExists(trashPath("info/one.trashinfo")));
    // The info file belongs to the top-level entry, so only removing one itself takes
    // one.trashinfo away.
    ASSERT_TRUE(files.removeItem(trashFolder.appending("one", true)).ok());
    EXPECT_FALSE(itemExists(trashPath("info/one.trashinfo")));
    ASSERT_TRUE(files.removeItem(trashFolder.appending("two", false)).ok());
    EXPECT_FALSE(itemExists(trashPath("info/two.trashinfo")));
    EXPECT_TRUE(fileSystemOrder(trashPath("info")).empty());
}

TEST_F(TrashTest, TopdirTrashPrefersAStickySharedFolder)
{
    const std::string uid = std::to_string(::getuid());
    struct Case
    {
        const char *name;
        std::function<void(const std::string &top)> prepare;
        std::string expected;
    };
    // The shared .Trash is used only if it is a real folder with the sticky bit, which keeps users
    // from renaming or deleting each other's entries; otherwise the choice falls to .Trash-uid.
    // The chmod after mkdir is needed because the umask may strip bits from the mode given to
    // mkdir.
    const std::vector<Case> cases{
        {"nothing yet", [](const std::string &) {}, ".Trash-" + uid},
        {"sticky shared folder",
         [](const std::string &top) {
             ::mkdir((top + "/.Trash").c_str(), 01777);
             ::chmod((top + "/.Trash").c_str(), 01777);
         },
         ".Trash/" + uid},
        {"shared folder without the sticky bit",
         [](const std::string &top) { ::mkdir((top + "/.Trash").c_str(), 0777); }, ".Trash-" + uid},
        {"shared folder behind a link",
         [](const std::string &top) {
             ::mkdir((top + "/real").c_str(), 01777);
             ::chmod((top + "/real").c_str(), 01777);
             ::symlink((top + "/real").c_str(), (top + "/.Trash").c_str());
         },
         ".Trash-" + uid},
    };
    int index = 0;
    for (const Case &c : cases) {
        // Each case gets its own top folder, so a trash made by one cannot satisfy the next.
        const std::string top = home.makeFolder("volumes/v" + std::to_string(index++));
        c.prepare(top);
        // Calling this directly lets ordinary folders stand in for volumes, so no mount is needed
        // here.
        const auto folder = Trash::openTopdirTrash(Location::fromPath(top, true));
        ASSERT_TRUE(folder.ok()) << c.name;
        EXPECT_EQ(folder.value().location, Location::fromPath(top + "/" + c.expected, true))
            << c.name;
        EXPECT_TRUE(itemExists(top + "/" + c.expected + "/files")) << c.name;
        EXPECT_TRUE(itemExists(top + "/" + c.expected + "/info")) << c.name;
    }

    // Here the user's own .Trash-uid is the link. There is no further choice after it, so the call
    // has to fail.
    const std::string top = home.makeFolder("volumes/linked");
    home.makeFolder("volumes/elsewhere");
    makeLink(path("volumes/elsewhere"), top + "/.Trash-" + uid);
    const auto refused = Trash::openTopdirTrash(Location::fromPath(top, true));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), FileError::unsafeTrash());
    EXPECT_EQ(refused.error().description, "the volume's trash is not safe to use");
    // The refusal must come before files and info are created, or they would end up behind the
    // link.
    EXPECT_FALSE(itemExists(path("volumes/elsewhere/files")));
}

TEST_F(TrashTest, ItemsOnAnotherFileSystemGoToThatFileSystemsTrash)
{
    home.makeFolder("media");
    // A mount makes media a separate file system, so its items cannot be renamed into the home
    // trash.
    TmpfsMount mount(path("media"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    home.writeText("media/photos/a b.jpg", "jpeg");

    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(trash("media/photos/a b.jpg"), path("media/.Trash-" + uid + "/files/a b.jpg"));
    const std::string info = readText(path("media/.Trash-" + uid + "/info/a b.jpg.trashinfo"));
    // On a volume the path is recorded relative to its top folder, so it stays valid when the
    // volume is mounted elsewhere. rfind with position 0 tests for a prefix, which leaves the
    // varying date out.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=photos/a%20b.jpg\n", 0), 0u) << info;
    EXPECT_FALSE(itemExists(path(".local/share/Trash")));

    // With no trash that can take it, the item stays.
    home.writeText("media/photos/second.jpg", "jpeg");
    // Done after second.jpg is written, since nothing can be created once the mount is read-only.
    ASSERT_TRUE(mount.remountReadOnly());
    const auto moved = files.trashItem(at("media/photos/second.jpg"));
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().description, "Read-only file system");
    EXPECT_TRUE(itemExists(path("media/photos/second.jpg")));
}

// A trash on a volume others use is taken only when it is the user's alone, folders and all;
// otherwise the item stays where it was.
TEST_F(TrashTest, AVolumeTrashIsUsedOnlyWhenItIsPrivate)
{
    const std::string uid = std::to_string(::getuid());
    const std::string own = ".Trash-" + uid;
    const std::string shared = ".Trash/" + uid;
    const auto folder = [](const std::string &path, mode_t mode, uid_t owner = ::getuid()) {
        ::mkdir(path.c_str(), mode);
        ::chmod(path.c_str(), mode);
        // Group -1 leaves the group unchanged. Giving a folder to another user needs privileges,
        // and the false returned then makes the test skip.
        return ::chown(path.c_str(), owner, static_cast<gid_t>(-1)) == 0;
    };
    // Builds a trash from the outside in, because each mkdir needs its parent. The sticky .Trash
    // is made only for the shared layout, and the && chain stops at the first folder whose owner
    // cannot be set.
    const auto trashAt = [&](const std::string &top, const std::string &trash, mode_t mode,
                             mode_t filesMode, uid_t filesOwner, mode_t infoMode, uid_t infoOwner) {
        if (trash == shared)
            folder(top + "/.Trash", 01777);
        return folder(top + "/" + trash, mode)
            && folder(top + "/" + trash + "/files", filesMode, filesOwner)
            && folder(top + "/" + trash + "/info", infoMode, infoOwner);
    };
    const uid_t me = ::getuid();
    const uid_t nobody = 65534;
    struct Case
    {
        const char *name;
        std::function<bool(const std::string &top)> prepare;
        // Where the item lands, relative to the volume; empty: it stays.
        std::string lands;
    };
    // One group or other permission bit, or one foreign owner, on the trash, its files or its info
    // is enough to reject it: 0750 fails just as 0777 does. A rejected shared trash falls back to
    // .Trash-uid, but a rejected .Trash-uid has no fallback and the item stays.
    const std::vector<Case> cases{
        {"no trash yet: made private", [](const std::string &) { return true; },
         own + "/files/a.txt"},
        {"private own trash",
         [&](const std::string &top) { return trashAt(top, own, 0700, 0700, me, 0700, me); },
         own + "/files/a.txt"},
        {"own trash open to all",
         [&](const std::string &top) { return trashAt(top, own, 0777, 0700, me, 0700, me); }, ""},
        {"own trash readable by the group",
         [&](const std::string &top) { return trashAt(top, own, 0750, 0700, me, 0700, me); }, ""},
        {"own trash whose files are someone else's",
         [&](const std::string &top) { return trashAt(top, own, 0700, 0700, nobody, 0700, me); },
         ""},
        {"own trash whose info is someone else's",
         [&](const std::string &top) { return trashAt(top, own, 0700, 0700, me, 0700, nobody); },
         ""},
        {"own trash whose files others may read",
         [&](const std::string &top) { return trashAt(top, own, 0700, 0755, me, 0700, me); }, ""},
        {"the issue's: all open, folders root's",
         [&](const std::string &top) {
             return trashAt(top, own, 0777, 0777, nobody, 0777, nobody);
         },
         ""},
        {"private folder in the shared trash",
         [&](const std::string &top) { return trashAt(top, shared, 0700, 0700, me, 0700, me); },
         shared + "/files/a.txt"},
        {"shared trash's folder open to all: own trash instead",
         [&](const std::string &top) { return trashAt(top, shared, 0777, 0700, me, 0700, me); },
         own + "/files/a.txt"},
        {"shared trash's files someone else's: own trash instead",
         [&](const std::string &top) { return trashAt(top, shared, 0700, 0700, nobody, 0700, me); },
         own + "/files/a.txt"},
    };
    int index = 0;
    for (const Case &c : cases) {
        const std::string volume = "media/v" + std::to_string(index++);
        home.makeFolder(volume);
        // A mount per case gives each one a fresh volume, with no trash left from the case before.
        TmpfsMount mount(path(volume));
        if (!mount.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here";
        const std::string top = path(volume);
        // GTEST_SKIP returns from the whole test, so the cases after this one are not run either.
        if (!c.prepare(top))
            GTEST_SKIP() << "cannot give a folder to another user here (" << c.name << ")";
        home.writeText(volume + "/docs/a.txt", "private");

        const auto moved = files.trashItem(at(volume + "/docs/a.txt"));
        if (c.lands.empty()) {
            ASSERT_FALSE(moved.ok()) << c.name;
            EXPECT_EQ(moved.error(), FileError::unsafeTrash()) << c.name;
            EXPECT_TRUE(itemExists(top + "/docs/a.txt")) << c.name;
        } else {
            // gtest evaluates the streamed text only when the assertion fails, so error() is not
            // called on a successful result.
            ASSERT_TRUE(moved.ok()) << c.name << ": " << moved.error().description;
            ASSERT_TRUE(moved.value().has_value()) << c.name;
            EXPECT_EQ(moved.value()->path(), top + "/" + c.lands) << c.name;
            EXPECT_FALSE(itemExists(top + "/docs/a.txt")) << c.name;
            // Cuts .Trash-1000/files/a.txt down to .Trash-1000, and .Trash/1000/files/a.txt to
            // .Trash/1000, so the same checks serve both layouts.
            const std::string trash = c.lands.substr(0, c.lands.find("/files/"));
            for (const std::string &made : {trash, trash + "/files", trash + "/info"}) {
                struct stat st
                {
                };
                ASSERT_EQ(::stat((top + "/" + made).c_str(), &st), 0) << c.name << " " << made;
                // The mask 07777 includes the setuid, setgid and sticky bits, so the mode has to
                // be exactly 0700, for folders made by the move as well as for prepared ones.
                EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name << " " << made;
            }
        }
        // Holds for both outcomes: a refused volume trash must not send the item to the home trash
        // instead.
        EXPECT_FALSE(itemExists(path(".local/share/Trash/files/a.txt"))) << c.name;
    }
}
