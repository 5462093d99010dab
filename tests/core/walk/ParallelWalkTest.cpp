/*
 * Compares walkInParallel() with a depth-first walk that takes one folder at a time. Both write
 * visits, errors and the outcome as lines into an Events list through the same recorders, so equal
 * lists mean the same entries, details and order. The fixture grows trees below a temporary home,
 * and optionCases() supplies options and visitor answers that several tests share. Subclasses of
 * FolderAccess stand between the walk and the file system to inject failures, count looks or check
 * descriptors. A null pool means no helpers; runs with a pool are often repeated, as helpers
 * finish in varying order.
 */
#include "core/walk/ParallelWalk.h"

#include "core/files/LocalFileManager.h"
#include "core/walk/DescriptorBudget.h"
#include "support/DepthFirstWalk.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"
#include "support/MemoryLimit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace brimvale;
using brimvale::platform::FolderAccess;
using brimvale::platform::RawDirectory;
using brimvale::platform::UniqueFd;
using brimvale::platform::WalkPool;
using brimvale::testing::BindMount;
using brimvale::testing::FileLimit;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::makeLink;
using brimvale::testing::TmpfsMount;

namespace {

// What a walk told its caller, one line an event, in order.
using Events = std::vector<std::string>;

using Decide = std::function<WalkAction(const WalkEntry &)>;

// Makes chosen folders fail to open or to be read, and chosen entries fail to be looked at,
// by name; records which folders were opened.
class FailingAccess final : public FolderAccess
{
public:
    // These three maps give the errno to return, keyed by the name the call receives and not by a
    // full path, so entries of that name fail wherever they are in the tree. Fill them before the
    // walk starts: its threads read them without the lock.
    std::map<std::string, int> openFails;
    std::map<std::string, int> readFails;
    std::map<std::string, int> lookFails;

    int openFolder(const platform::MountBoundary &boundary, int at, const char *name,
                   int &fd) const override
    {
        {
            // Noted before the outcome is known, so opened() also lists folders whose opening
            // failed. A count of zero there means that no attempt was made.
            const std::lock_guard guard(m_lock);
            m_opened.insert(name);
        }
        if (const auto found = openFails.find(name); found != openFails.end())
            return found->second;
        const int error = FolderAccess::openFolder(boundary, at, name, fd);
        // readEntries() is given a descriptor and no name, so a folder whose reading must fail is
        // remembered by its descriptor number once it is open.
        if (error == 0 && readFails.count(name) != 0) {
            const std::lock_guard guard(m_lock);
            m_failingFds[fd] = readFails.at(name);
        }
        return error;
    }
    int readEntries(int fd, RawDirectory &entries, std::vector<char> &scratch, std::size_t atLeast,
                    bool &ended) const override
    {
        {
            const std::lock_guard guard(m_lock);
            if (const auto found = m_failingFds.find(fd); found != m_failingFds.end()) {
                const int error = found->second;
                // The number is forgotten with its first failure. Once the walk closes this
                // descriptor the system may hand the same number to another folder, which would
                // otherwise fail as well.
                m_failingFds.erase(found);
                return error;
            }
        }
        return FolderAccess::readEntries(fd, entries, scratch, atLeast, ended);
    }
    int lookAt(int at, const char *name, platform::EntryStatus &attributes) const override
    {
        if (const auto found = lookFails.find(name); found != lookFails.end())
            return found->second;
        return FolderAccess::lookAt(at, name, attributes);
    }

    std::set<std::string> opened() const
    {
        const std::lock_guard guard(m_lock);
        return m_opened;
    }

private:
    // Helpers call the overrides from several threads at once, and the overrides are const, hence
    // the mutable lock and the mutable records it guards.
    mutable std::mutex m_lock;
    mutable std::set<std::string> m_opened;
    mutable std::map<int, int> m_failingFds;
};

const char *typeName(FileType type)
{
    switch (type) {
    case FileType::regular:
        return "file";
    case FileType::directory:
        return "folder";
    case FileType::symbolicLink:
        return "link";
    case FileType::other:
        break;
    }
    return "other";
}

class ParallelWalkTest : public brimvale::testing::HomeFixture
{
protected:
    // Shortens a path to what follows the home folder and its slash: with a home of /tmp/h,
    // /tmp/h/tree/a becomes tree/a. The path must lie within the home folder; the home folder
    // itself gives a dot.
    std::string relative(const std::string &full) const
    {
        return full.size() > home.home().size() ? full.substr(home.home().size() + 1) : ".";
    }

    // The visitor keeps a reference to the list, which must outlive it, but its own copy of the
    // decision. A decision that counts its visits therefore starts from zero in each walk it is
    // passed to. The line is written before the decision is asked, so the entry that stops a walk
    // is still in the list.
    WalkVisitor recorder(Events &events, const Decide &decide) const
    {
        return [this, &events, decide](const WalkEntry &entry) {
            events.push_back(
                "visit " + relative(entry.path) + " level " + std::to_string(entry.level) + " "
                + typeName(entry.type) + " " + std::to_string(entry.allocatedSize)
                + (entry.isPackage ? " package" : "") + (entry.lookedAt ? " looked at" : "")
                + (entry.admission != 0 ? " admitted " + std::to_string(entry.admission) : ""));
            return decide ? decide(entry) : WalkAction::proceed;
        };
    }
    WalkErrorHandler errorRecorder(Events &events) const
    {
        // The slash after the path records whether the error named the entry as a folder, so a
        // walk that got this wrong would differ in the comparison.
        return [this, &events](const Location &entry, const FileError &error) {
            events.push_back("error " + relative(entry.path()) + (entry.isDirectory() ? "/" : "")
                             + " " + error.description);
        };
    }

    // The depth-first walk, one folder at a time.
    Events sequential(const std::string &root, const WalkOptions &options = {},
                      const Decide &decide = {}, std::stop_token stop = {}) const
    {
        Events events;
        const auto result = brimvale::testing::depthFirstWalk(Location::fromPath(path(root), true),
                                                              options, recorder(events, decide),
                                                              errorRecorder(events), stop);
        // The outcome is the last line, which makes it part of every comparison of two lists and
        // lets tests look at back() for it.
        events.push_back(result ? "ok" : "failed " + result.error().description);
        return events;
    }

    // Runs the walk under test and records it in the same form as sequential(). A null pool walks
    // without helpers; the access can be replaced to inject failures.
    Events parallel(const std::string &root, const std::shared_ptr<WalkPool> &pool,
                    const WalkOptions &options = {}, const Decide &decide = {},
                    std::stop_token stop = {},
                    const FolderAccess &access = FolderAccess::system()) const
    {
        Events events;
        UniqueFd fd(::open(path(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // An expectation and not an assertion, because the assertion macros return without a value
        // and this function has to return its list.
        EXPECT_TRUE(fd.valid()) << root;
        const auto result = platform::walkInParallel(
            std::move(fd), Location::fromPath(path(root), true).path(), options,
            recorder(events, decide), errorRecorder(events), stop, pool, access);
        events.push_back(result ? "ok" : "failed " + result.error().description);
        return events;
    }

    // A seeded tree of folders, files of assorted sizes, hidden entries, packages, empty
    // folders and links (to folders, to "/", to the tree itself, in loops, dangling).
    void grow(const std::string &root, unsigned seed, int folders) const
    {
        // The sequence mt19937 gives for a seed is fixed by the standard, so a tree that shows a
        // difference between the walks can be grown again from the same seed.
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t count) {
            return static_cast<std::size_t>(random() % count);
        };
        static const char *const words[] = {"alpha",  "beta",     "src",  "build",
                                            ".cache", "Tool.app", "data", "x",
                                            "wanted", "sub",      "big",  "s1"};
        std::vector<std::string> made{root};
        home.makeFolder(root);
        for (int i = 0; i < folders; ++i) {
            // The number is i itself for every seventh folder and i % 5 for the others, so names
            // both vary and repeat: i = 14 gives 14, while i = 8 and i = 13 both give 3.
            const std::string folder = made[pick(made.size())] + "/" + words[pick(12)]
                + std::to_string(i % 7 == 0 ? i : i % 5);
            // The same parent and name can be drawn twice. Such a draw is skipped, so that a
            // folder is listed once in `made`, and the tree may end up with fewer folders than
            // asked for.
            if (std::find(made.begin(), made.end(), folder) != made.end())
                continue;
            home.makeFolder(folder);
            made.push_back(folder);
            const std::size_t count = pick(6);
            // Sizes are 0, 3000, 6000 or 9000 bytes, so allocated sizes differ between files and
            // an entry reported with its neighbour's size can be noticed.
            for (std::size_t f = 0; f < count; ++f)
                home.writeFile(folder + "/" + words[pick(12)] + "-f" + std::to_string(f),
                               pick(4) * 3000);
        }
        for (int i = 0; i < folders / 8; ++i) {
            const std::string at = made[pick(made.size())] + "/link" + std::to_string(i);
            static const char *const targets[] = {"/", "..", "../..", "loop", "missing/nothing"};
            // Every third link holds the full path of a folder made above, the others one of the
            // relative or odd targets. A walk that followed them would leave the tree through "/"
            // or come round again through "..".
            makeLink(i % 3 == 0 ? path(made[pick(made.size())]) : targets[pick(5)], path(at));
        }
    }
};

// One way of walking a tree. The name goes into the trace of a failure, and an empty decision lets
// the visitor proceed at each entry.
struct OptionCase
{
    const char *name;
    WalkOptions options;
    Decide decide;
};

std::vector<OptionCase> optionCases()
{
    std::vector<OptionCase> cases;
    cases.push_back({"everything", {}, {}});
    WalkOptions trimmed;
    trimmed.skipHidden = true;
    trimmed.skipPackageDescendants = true;
    cases.push_back({"without hidden entries and package contents", trimmed, {}});
    WalkOptions byName;
    // Selects by name which entries are looked at. The recorder writes down both whether an entry
    // was looked at and its allocated size, so an extra or a missing look changes its line.
    byName.lookAt = [](std::string_view name) {
        return name.starts_with("wanted");
    };
    cases.push_back({"looking only at chosen names", byName, {}});
    WalkOptions refusing;
    // The answer is converted to a number: false becomes 0, which keeps the walk out of the
    // folder, and true becomes 1, which the recorder shows as its admission.
    refusing.enter = [](const WalkEntry &folder) {
        return folder.level < 4 && !folder.name().starts_with("s");
    };
    cases.push_back({"entering only folders it accepts", refusing, {}});
    WalkOptions marking = byName;
    // Three answers in one rule: names in "s" are refused with 0, names in "a" get 1 together with
    // the flag that has their entries looked at, and the rest get 2. Elsewhere the choice by name
    // copied from the case above still holds, so both ways of looking meet in one tree.
    marking.enter = [](const WalkEntry &folder) -> unsigned {
        if (folder.name().starts_with("s"))
            return 0;
        return folder.name().starts_with("a") ? 1 | WalkOptions::lookAtEverything : 2;
    };
    cases.push_back({"looking at everything in the folders it marks", marking, {}});
    // The answer depends on the name alone, so files and links that begin with "b" get it too, not
    // just folders that have something to skip.
    cases.push_back({"with the visitor skipping folders", {}, [](const WalkEntry &entry) {
                         return entry.name().starts_with("b") ? WalkAction::skipDescendants
                                                              : WalkAction::proceed;
                     }});
    return cases;
}

} // namespace

TEST_F(ParallelWalkTest, GivesTheDepthFirstWalksEntriesInItsOrder)
{
    // The second tree grows inside the first, from another seed, so that subtrees of different
    // shapes are there for the helpers to share.
    grow("tree", 7, 400);
    grow("tree/other", 11, 300);
    const auto pool = std::make_shared<WalkPool>(8);
    for (const OptionCase &each : optionCases()) {
        SCOPED_TRACE(each.name);
        const Events expected = sequential("tree", each.options, each.decide);
        // Two lists that are both nearly empty would also be equal; this makes sure there was a
        // tree to compare.
        ASSERT_GT(expected.size(), 100u);
        // Without helpers first: a difference here lies in the walk itself and not in how the work
        // is shared out.
        EXPECT_EQ(parallel("tree", nullptr, each.options, each.decide), expected);
        // Several times: the helpers finish their folders in a different order each time.
        for (int round = 0; round < 5; ++round)
            ASSERT_EQ(parallel("tree", pool, each.options, each.decide), expected);
    }
}

TEST_F(ParallelWalkTest, FoldersReadAPartAtATimeKeepTheirOrder)
{
    // Folders far larger than one part, their subfolders (some large themselves, some the
    // walk must skip or is told to stay out of) spread among their files, and small ones.
    for (const char *big : {"wide", "wide/sub17/inner", "wide/b-also"}) {
        // One large folder holds the other two. The one under sub17 is out of reach where names in
        // "s" are refused, and b-also is skipped where the visitor skips names in "b", so the
        // option cases treat the large folders differently.
        home.makeFolder(big);
        brimvale::testing::makeFiles(path(big), 5000);
    }
    for (int i = 0; i < 300; ++i) {
        const std::string folder = "wide/sub" + std::to_string(i);
        // The names begin with "wanted", so they are looked at even where the choice goes by name,
        // and every third file has a size that would show.
        home.writeFile(folder + "/wanted-" + std::to_string(i), i % 3 == 0 ? 5000 : 0);
        home.writeFile(folder + "/.hidden", 10);
    }
    grow("wide/tree", 3, 60);
    const auto pool = std::make_shared<WalkPool>(8);
    for (const OptionCase &each : optionCases()) {
        SCOPED_TRACE(each.name);
        const Events expected = sequential("wide", each.options, each.decide);
        ASSERT_GT(expected.size(), 5000u);
        EXPECT_EQ(parallel("wide", nullptr, each.options, each.decide), expected);
        for (int round = 0; round < 3; ++round)
            ASSERT_EQ(parallel("wide", pool, each.options, each.decide), expected);
    }
    // Stopped inside a large folder, in its first part and in a later one.
    for (const int after : {100, 4000, 9000}) {
        SCOPED_TRACE(after);
        // The count lives in the closure. Each walk below gets its own copy of this untouched one,
        // so both start at zero and stop at the same visit.
        const Decide answer = [after, visits = 0](const WalkEntry &) mutable {
            return ++visits == after ? WalkAction::stop : WalkAction::proceed;
        };
        EXPECT_EQ(parallel("wide", pool, {}, answer), sequential("wide", {}, answer));
    }
}

TEST_F(ParallelWalkTest, KeepsNamesInEveryByteOrderAndTheListingsOrder)
{
    home.makeFolder("names");
    // Every byte but "/" and NUL, in several orders, as names of files and of folders.
    std::set<std::string> unique;
    // 254 byte values remain, among them newline, backslash and bytes that are not valid UTF-8 on
    // their own.
    std::string bytes;
    for (int c = 1; c < 256; ++c) {
        if (c != '/')
            bytes += static_cast<char>(c);
    }
    std::mt19937 random(3);
    for (int i = 0; i < 60; ++i) {
        std::shuffle(bytes.begin(), bytes.end(), random);
        // Prefixes of 1 to 50 bytes of a fresh shuffle. The set drops names drawn twice, which
        // would make the creation below fail.
        unique.insert(bytes.substr(0, 1 + i % 50));
    }
    // One long name of 200 bytes, still below the 255 that Linux file systems commonly allow.
    unique.emplace(bytes.rbegin(), bytes.rbegin() + 200);
    // A one-byte prefix can be the dot, which is in the folder already and cannot be created.
    unique.erase(".");
    unique.erase("..");
    const std::vector<std::string> names(unique.begin(), unique.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string at = path("names") + "/" + names[i];
        // Names alternate between folders and files. The file inside a folder takes its name from
        // the other end of the list, so odd bytes also occur below the first level.
        if (i % 2 == 0) {
            ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
            const int fd = ::open((at + "/" + names[names.size() - 1 - i]).c_str(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        } else {
            const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
    }
    // More entries than the content classifier looks at: the first 400 of the walk's are the
    // listing's first 400.
    for (int i = 0; i < 1000; ++i)
        home.writeFile("names/many/entry" + std::to_string(i));

    const auto pool = std::make_shared<WalkPool>(8);
    const Events expected = sequential("names");
    EXPECT_EQ(parallel("names", pool), expected);

    std::vector<std::string> direct;
    std::vector<std::string> many;
    // Sorts names by where they were met: the direct entries of the root, and those of the folder
    // with the thousand files. The path test is needed at the second level because the oddly named
    // folders have files there too.
    const auto collect = [&](const WalkEntry &entry) {
        if (entry.level == 1)
            direct.emplace_back(entry.name());
        if (entry.level == 2 && entry.path.find("/names/many/") != std::string::npos)
            many.emplace_back(entry.name());
        return WalkAction::proceed;
    };
    UniqueFd fd(::open(path("names").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(
        platform::walkInParallel(std::move(fd), path("names"), {}, collect, {}, {}, pool).ok());
    // The recorded lists are compared with each other above; this compares the walk with the order
    // in which the file system itself lists the folder.
    EXPECT_EQ(direct, fileSystemOrder(path("names")));
    const auto listed = files.contentsOfDirectory(at("names/many", true), std::nullopt, 400);
    ASSERT_TRUE(listed.ok());
    // Asserted before the loop, which indexes the walk's names without checking their number.
    ASSERT_EQ(many.size(), 1000u);
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_EQ(many[i], listed.value()[i].url.lastPathComponent()) << i;
}

TEST_F(ParallelWalkTest, DeepChainsAndCombsBeyondTheDescriptorBound)
{
    // A chain deeper than PATH_MAX allows, and a comb whose every level keeps folders waiting
    // below it, walked with so few descriptors to spare that folders are let go and opened
    // again by name.
    home.makeFolder("deep");
    {
        int fd = ::open(path("deep").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        // The chain is made relative to the folder just opened, since a full path of 3000 levels
        // at two bytes each would pass the 4096 bytes Linux accepts in one call. The parent is
        // closed as soon as its child is open, so no more than two descriptors of the chain are
        // held at a time.
        for (int i = 0; i < 3000; ++i) {
            ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            ASSERT_GE(next, 0);
            fd = next;
        }
        ::close(fd);
    }
    std::string level = "comb";
    for (int i = 0; i < 150; ++i) {
        // Each level has three folders with a file and the way further down. Siblings listed after
        // that way have to wait until everything below it has been reported.
        for (const char *side : {"a", "b", "c"})
            home.writeFile(level + "/" + side + "/leaf", 100);
        level += "/m";
    }

    const auto pool = std::make_shared<WalkPool>(8);
    for (const char *root : {"deep", "comb"}) {
        SCOPED_TRACE(root);
        const Events expected = sequential(root);
        // Lowered after the expected list is taken, so the depth-first walk runs with the usual
        // limit. Declared inside the loop, so it ends with each round and does not reach the next
        // root's depth-first walk.
        FileLimit limit(64);
        EXPECT_EQ(parallel(root, nullptr), expected);
        EXPECT_EQ(parallel(root, pool), expected);
        // Two walks that failed in the same way would compare equal, so success is checked apart.
        EXPECT_EQ(expected.back(), "ok");
    }
}

TEST_F(ParallelWalkTest, DeepChainsAndWideFoldersWalkInBoundedMemory)
{
    // 20,000 levels of ten-letter names: their paths alone would take gigabytes, a path a
    // level. And wide folders side by side, each a helper may claim.
    const int levels = 20000;
    // One file every hundred levels: 20'000 levels give 200 files, which the totals below count
    // on.
    const int chainFiles =
        brimvale::testing::makeChain(path("deep"), levels, "abcdefghij", 100, 5000);
    ASSERT_EQ(chainFiles, levels / 100);
    const int wideFolders = 6;
    const int wideFiles = 20000;
    for (int i = 0; i < wideFolders; ++i) {
        const std::string folder = "wide/w" + std::to_string(i);
        home.makeFolder(folder);
        brimvale::testing::makeFiles(path(folder), wideFiles);
    }

    // Totals only. A list of events would hold the very paths whose memory is in question: at 11
    // bytes a level they average about 110 kB, or some 2 GB for 20'000 folders.
    struct Count
    {
        long folders = 0;
        long files = 0;
        long wrongPaths = 0;
        int deepest = 0;
    };
    // Walks `root` and checks every path against its level: the root, then a name a level.
    const auto walk = [this](const std::string &root, const std::shared_ptr<WalkPool> &pool,
                             bool admitting) {
        Count count;
        const std::string rootPath = path(root);
        WalkOptions options;
        // Admits all folders of both trees, so the totals stay the same while the walk has to
        // carry an admission for each folder.
        if (admitting)
            options.enter = [](const WalkEntry &folder) -> unsigned {
                return folder.name() == "abcdefghij" || folder.name().starts_with("w") ? 1 : 0;
            };
        const auto visit = [&](const WalkEntry &entry) {
            const bool folder = entry.type == FileType::directory;
            ++(folder ? count.folders : count.files);
            count.deepest = std::max(count.deepest, entry.level);
            // The path must begin with the root and end with the entry's name. In the chain its
            // length is known as well: a folder at level 3 adds 3 * 11 = 33 bytes to the root, and
            // a file there 27, since its name is six letters shorter than a folder's. A path put
            // together from the wrong levels would miss this length.
            const bool fits = entry.path.compare(0, rootPath.size(), rootPath) == 0
                && entry.path.ends_with("/" + std::string(entry.name()))
                && (root != "deep"
                    || entry.path.size()
                        == rootPath.size() + 11 * static_cast<std::size_t>(entry.level)
                            - (folder ? 0 : 6));
            count.wrongPaths += fits ? 0 : 1;
            return WalkAction::proceed;
        };
        UniqueFd fd(::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const auto result =
            platform::walkInParallel(std::move(fd), rootPath, options, visit, {}, {}, pool);
        // A failed walk returns figures that match none of the expected totals, so it cannot pass
        // as a short one.
        return result ? count : Count{-1, -1, -1, -1};
    };

    for (const std::size_t workers : {std::size_t{1}, std::size_t{8}}) {
        for (const bool admitting : {false, true}) {
            SCOPED_TRACE(std::to_string(workers) + " workers" + (admitting ? ", admitting" : ""));
            // The pool is made inside the bounded call, so that what its threads use counts
            // towards the 96 MiB as well. An empty answer means that the condition held within the
            // bound.
            const std::string failed = brimvale::testing::withinAddressSpace(96 << 20, [&] {
                const auto pool = std::make_shared<WalkPool>(workers);
                const Count deep = walk("deep", pool, admitting);
                const Count wide = walk("wide", pool, admitting);
                return deep.folders == levels && deep.files == chainFiles && deep.deepest == levels
                    && deep.wrongPaths == 0 && wide.folders == wideFolders
                    && wide.files == wideFolders * wideFiles && wide.wrongPaths == 0;
            });
            EXPECT_EQ(failed, "");
        }
    }
}

TEST_F(ParallelWalkTest, UnreadableEntriesAreReportedInTheirPlaceAndTheWalkGoesOn)
{
    grow("tree", 5, 200);
    home.writeFile("tree/locked/inside", 100);
    home.writeFile("tree/broken/inside", 100);
    home.writeFile("tree/sub/gone", 100);
    home.writeFile("tree/sub/kept", 100);
    FailingAccess access;
    // Three kinds of failure at three moments: opening a folder, reading one that did open, and
    // looking at a single entry.
    access.openFails["locked"] = EACCES;
    access.readFails["broken"] = EIO;
    access.lookFails["gone"] = ENOENT;

    const auto pool = std::make_shared<WalkPool>(8);
    // The depth-first walk takes no access object and so cannot be given these failures. The walk
    // without helpers provides the reference, and the checks further down establish that the
    // reference itself is right.
    const Events expected = parallel("tree", nullptr, {}, {}, {}, access);
    for (int round = 0; round < 5; ++round)
        ASSERT_EQ(parallel("tree", pool, {}, {}, {}, access), expected);

    // Position of the first line with this beginning, or the length of the list if there is none.
    // Positions that differ by one show that an error directly follows the visit of its folder.
    const auto at = [&expected](const std::string &start) {
        return std::find_if(expected.begin(), expected.end(),
                            [&start](const std::string &line) { return line.starts_with(start); })
            - expected.begin();
    };
    const auto count = [&expected](const std::string &part) {
        return std::count_if(expected.begin(), expected.end(), [&part](const std::string &line) {
            return line.find(part) != std::string::npos;
        });
    };
    // A folder that cannot be opened or read is reported right after its own entry.
    EXPECT_EQ(at("error tree/locked/ Permission denied"), at("visit tree/locked level 1") + 1);
    EXPECT_EQ(at("error tree/broken/ Input/output error"), at("visit tree/broken level 1") + 1);
    EXPECT_EQ(count("tree/locked/inside"), 0);
    EXPECT_EQ(count("tree/broken/inside"), 0);
    // An entry that cannot be looked at is reported in its place, and its neighbours are not.
    EXPECT_EQ(count("error tree/sub/gone No such file or directory"), 1);
    EXPECT_EQ(count("visit tree/sub/kept"), 1);
    EXPECT_EQ(expected.back(), "ok");

    // The root itself failing fails the walk.
    FailingAccess rootAccess;
    rootAccess.readFails["tree"] = EIO;
    UniqueFd parent(::open(home.home().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int fd = -1;
    // walkInParallel() receives its root already open, so the root has to be opened through this
    // access by hand. That is what registers the descriptor whose reading then fails.
    ASSERT_EQ(
        rootAccess.openFolder(*platform::MountBoundary::of(parent.get()), parent.get(), "tree", fd),
        0);
    const auto failed = platform::walkInParallel(
        UniqueFd(fd), path("tree"), {}, [](const WalkEntry &) { return WalkAction::proceed; }, {},
        {}, pool, rootAccess);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, EIO);
}

TEST_F(ParallelWalkTest, AnOpenShortOfDescriptorsIsTriedAgain)
{
    // Chosen folders fail to open for want of descriptors a number of times first, as when
    // other walks hold them for a moment: the walk waits and goes on, and only a shortage
    // that lasts is reported, in its place.
    class ShortAccess final : public FolderAccess
    {
    public:
        explicit ShortAccess(std::map<std::string, int> failures)
            : m_failures(std::move(failures))
        { }
        int openFolder(const platform::MountBoundary &boundary, int at, const char *name,
                       int &fd) const override
        {
            {
                const std::lock_guard guard(m_lock);
                // Each failure uses up one of the count given for the name. At zero the folder
                // opens normally, like a shortage that has passed.
                if (const auto found = m_failures.find(name);
                    found != m_failures.end() && found->second != 0) {
                    --found->second;
                    return EMFILE;
                }
            }
            return FolderAccess::openFolder(boundary, at, name, fd);
        }

    private:
        // Helpers share the counts, so testing and lowering one has to happen under the lock.
        mutable std::mutex m_lock;
        mutable std::map<std::string, int> m_failures;
    };

    grow("tree", 5, 120);
    // Three nested folders that each run short, so the walk meets a new shortage after it has got
    // over the last.
    home.makeFolder("tree/short/deeper/deepest");
    home.writeFile("tree/short/deeper/deepest/file", 100);
    const Events expected = sequential("tree");
    const auto pool = std::make_shared<WalkPool>(4);
    for (const std::shared_ptr<WalkPool> &walkPool : {std::shared_ptr<WalkPool>(), pool}) {
        // Made anew for each walk, because a walk uses the counts up. With five failures for the
        // innermost folder, a single second try would not be enough.
        const ShortAccess brief({{"short", 3}, {"deeper", 1}, {"deepest", 5}});
        EXPECT_EQ(parallel("tree", walkPool, {}, {}, {}, brief), expected);
    }
    // A thousand failures outlast the walk's patience. `deeper` must then give one error line, and
    // the walk must still end well.
    const ShortAccess lasting({{"deeper", 1000}});
    const Events reported = parallel("tree", pool, {}, {}, {}, lasting);
    const auto shortLines = std::count_if(reported.begin(), reported.end(), [](const auto &line) {
        return line.starts_with("error ") && line.ends_with("/ Too many open files");
    });
    EXPECT_EQ(shortLines, 1);
    EXPECT_EQ(reported.back(), "ok");
}

TEST_F(ParallelWalkTest, ReadsNoFolderItIsToldNotToEnter)
{
    grow("tree", 9, 200);
    // Refused folders both near the root and further down, one with a folder inside that must stay
    // unopened along with it.
    home.writeFile("tree/private/secret/inside", 100);
    home.writeFile("tree/alpha9/private/inside", 100);
    WalkOptions options;
    options.enter = [](const WalkEntry &folder) {
        return folder.name() != "private";
    };
    FailingAccess access;
    const auto pool = std::make_shared<WalkPool>(8);
    const Events events = parallel("tree", pool, options, {}, {}, access);
    EXPECT_EQ(events, sequential("tree", options));
    // Equal lists do not show whether a helper opened a refused folder and threw the listing away;
    // the record of attempted opens does.
    EXPECT_EQ(access.opened().count("private"), 0u);
    EXPECT_EQ(access.opened().count("secret"), 0u);
    // Shows that the record was kept at all, without which the two zeros above would mean nothing.
    EXPECT_GT(access.opened().size(), 50u);
}

TEST_F(ParallelWalkTest, StopsWhereTheDepthFirstWalkStops)
{
    grow("tree", 13, 300);
    const auto pool = std::make_shared<WalkPool>(8);
    const Events whole = sequential("tree");
    for (const int after : {1, 17, 250}) {
        SCOPED_TRACE(after);
        // Asked by the visitor, through the stop token and by its answer.
        const auto stopping = [after](std::stop_source &source) {
            // Requests the stop during visit number `after` but answers proceed, so that the token
            // alone has to end the walk. The source is held by reference and must outlive the
            // walk.
            return [&source, after, visits = 0](const WalkEntry &) mutable {
                if (++visits == after)
                    source.request_stop();
                return WalkAction::proceed;
            };
        };
        std::stop_source first;
        const Events expected = sequential("tree", {}, stopping(first), first.get_token());
        // The stop takes hold before the next visit: after = 17 gives exactly 17 visit lines. This
        // pins down the reference before the parallel walk is compared with it.
        ASSERT_EQ(std::count_if(expected.begin(), expected.end(),
                                [](const std::string &line) { return line.starts_with("visit"); }),
                  after);
        // A stop once requested cannot be withdrawn, so the second walk needs a source of its own.
        std::stop_source second;
        EXPECT_EQ(parallel("tree", pool, {}, stopping(second), second.get_token()), expected);

        const Decide answer = [after, visits = 0](const WalkEntry &) mutable {
            return ++visits == after ? WalkAction::stop : WalkAction::proceed;
        };
        EXPECT_EQ(parallel("tree", pool, {}, answer), sequential("tree", {}, answer));
    }

    // A stop from another thread: what was reported until then is the walk's beginning.
    std::stop_source source;
    // Where this stop falls depends on timing; the walk may even be over by then. So the result is
    // not compared with a fixed list but must be a beginning of the whole one.
    std::thread stopper([&source] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        source.request_stop();
    });
    Events cut = parallel("tree", pool, {}, {}, source.get_token());
    stopper.join();
    ASSERT_EQ(cut.back(), "ok");
    // A stopped walk still ends with "ok". That line is taken off because the whole list has other
    // lines at that place.
    cut.pop_back();
    ASSERT_LE(cut.size(), whole.size());
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
}

TEST_F(ParallelWalkTest, ConcurrentWalksShareOnePool)
{
    grow("tree", 17, 300);
    const auto pool = std::make_shared<WalkPool>(6);
    const std::vector<OptionCase> cases = optionCases();
    std::vector<Events> expected;
    for (const OptionCase &each : cases)
        expected.push_back(sequential("tree", each.options, each.decide));
    // Sized before the threads start: each writes to an element of its own, and the vector does
    // not move while they do.
    std::vector<Events> got(cases.size());
    {
        // The threads are joined at the end of this block, before the results are read.
        std::vector<std::jthread> walkers;
        for (std::size_t i = 0; i < cases.size(); ++i)
            walkers.emplace_back(
                [&, i] { got[i] = parallel("tree", pool, cases[i].options, cases[i].decide); });
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << cases[i].name;
}

TEST_F(ParallelWalkTest, LooksAtEverythingInTheFoldersItsAdmissionMarks)
{
    home.writeFile("tree/all/file", 5000);
    home.writeFile("tree/all/inner/file", 5000);
    home.writeFile("tree/some/file", 5000);
    WalkOptions options;
    // Nothing is looked at by name, so an entry that was looked at owes it to the mark on its
    // folder.
    options.lookAt = [](std::string_view) {
        return false;
    };
    options.enter = [](const WalkEntry &folder) -> unsigned {
        return folder.name() == "all" ? 7 | WalkOptions::lookAtEverything : 3;
    };
    const auto pool = std::make_shared<WalkPool>(4);
    for (const std::shared_ptr<WalkPool> &used : {std::shared_ptr<WalkPool>(), pool}) {
        std::map<std::string, std::pair<bool, unsigned>> seen;
        UniqueFd fd(::open(path("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(platform::walkInParallel(
                        std::move(fd), path("tree"), options,
                        [&](const WalkEntry &entry) {
                            seen[relative(entry.path)] = {entry.lookedAt, entry.admission};
                            return WalkAction::proceed;
                        },
                        {}, {}, used)
                        .ok());
        // The mark reaches one level. `all` is marked, so its file and `inner` are looked at;
        // `inner` itself is admitted with a plain 3, so the file inside it is not. Admissions
        // belong to folders, and files keep 0.
        const std::map<std::string, std::pair<bool, unsigned>> expected{
            {"tree/all", {false, 7 | WalkOptions::lookAtEverything}},
            {"tree/all/file", {true, 0}},
            {"tree/all/inner", {true, 3}},
            {"tree/all/inner/file", {false, 0}},
            {"tree/some", {false, 3}},
            {"tree/some/file", {false, 0}},
        };
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(ParallelWalkTest, LeavesOutMountPointsWhereTheDepthFirstWalkDoes)
{
    grow("tree", 21, 120);
    home.writeFile("elsewhere/inside/file", 4096);
    // The mount points have to exist before anything can be mounted on them.
    home.makeFolder("tree/tmp");
    home.makeFolder("tree/alpha1/bound");
    home.makeFolder("tree/Mounted.app");
    home.makeFolder("tree/refused-mount");
    TmpfsMount tmpfs(path("tree/tmp"));
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Written once the tmpfs is in place, so it lies behind the mount point and would show up in
    // the list of a walk that went in.
    home.writeFile("tree/tmp/on-the-tmpfs", 4096);
    // A bind mount from the same file system keeps its device number, so comparing devices would
    // not tell these folders from ordinary ones. The three differ in place and name: a nested one,
    // one that looks like a package, and one that the case added below refuses to enter.
    BindMount bound(path("elsewhere"), path("tree/alpha1/bound"));
    BindMount package(path("elsewhere"), path("tree/Mounted.app"));
    BindMount refused(path("elsewhere"), path("tree/refused-mount"));
    ASSERT_TRUE(bound.mounted() && package.mounted() && refused.mounted());

    std::vector<OptionCase> cases = optionCases();
    WalkOptions refusing;
    // Combines what could hide a mount point: nothing is looked at by name, packages are not
    // descended into, and the folder is refused by name.
    refusing.lookAt = [](std::string_view) {
        return false;
    };
    refusing.skipPackageDescendants = true;
    refusing.enter = [](const WalkEntry &folder) {
        return !folder.name().starts_with("refused");
    };
    cases.push_back({"refusing a mount point it does not look at", refusing, {}});
    const auto pool = std::make_shared<WalkPool>(8);
    for (OptionCase &each : cases) {
        SCOPED_TRACE(each.name);
        // The callback is set once per case but each walk has its own list. The pointer has to be
        // turned to that list before each walk starts.
        Events *sink = nullptr;
        each.options.onMountPoint = [this, &sink](const WalkEntry &entry) {
            sink->push_back("mount point " + relative(entry.path) + " level "
                            + std::to_string(entry.level) + " " + typeName(entry.type));
            return WalkAction::proceed;
        };
        Events expected;
        {
            Events events;
            sink = &events;
            const auto result = brimvale::testing::depthFirstWalk(
                Location::fromPath(path("tree"), true), each.options, recorder(events, each.decide),
                errorRecorder(events));
            events.push_back(result ? "ok" : "failed");
            expected = std::move(events);
        }
        // Each mount point is reported exactly once, whatever the options say about packages,
        // hidden names or refused folders. The space after the name keeps a longer name with the
        // same beginning from being counted.
        for (const std::string mountPoint :
             {"tree/tmp", "tree/alpha1/bound", "tree/Mounted.app", "tree/refused-mount"})
            EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                                    [&](const std::string &line) {
                                        return line.starts_with("mount point " + mountPoint + " ");
                                    }),
                      1)
                << mountPoint;
        for (const std::shared_ptr<WalkPool> &used : {std::shared_ptr<WalkPool>(), pool}) {
            Events events;
            sink = &events;
            UniqueFd fd(::open(path("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const auto result = platform::walkInParallel(std::move(fd), path("tree"), each.options,
                                                         recorder(events, each.decide),
                                                         errorRecorder(events), {}, used);
            events.push_back(result ? "ok" : "failed");
            EXPECT_EQ(events, expected);
        }
        const std::string refusedPath = path("tree/refused-mount");
        // A folder it does not enter is told apart from a mount point without being opened:
        // were descriptors short just then, the mount point would pass for a folder.
        if (each.options.enter && each.options.lookAt
            && !each.options.lookAt(std::string_view("refused-mount"))
            && each.options.enter(WalkEntry{refusedPath, 1, FileType::directory}) == 0) {
            // Opening the refused mount point would now fail for want of a descriptor. The list
            // must stay the same, and the record must show no attempt to open it.
            FailingAccess shortOfDescriptors;
            shortOfDescriptors.openFails["refused-mount"] = EMFILE;
            Events events;
            sink = &events;
            UniqueFd fd(::open(path("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const auto result = platform::walkInParallel(
                std::move(fd), path("tree"), each.options, recorder(events, each.decide),
                errorRecorder(events), {}, pool, shortOfDescriptors);
            events.push_back(result ? "ok" : "failed");
            EXPECT_EQ(events, expected);
            EXPECT_EQ(shortOfDescriptors.opened().count("refused-mount"), 0u);
        }
    }
}

namespace {

// Counts the entries the walk looks at, on whichever thread.
class CountingAccess final : public FolderAccess
{
public:
    int lookAt(int at, const char *name, platform::EntryStatus &status) const override
    {
        // Counted before the look is made, failed ones included. Atomic because helpers look at
        // entries at the same time.
        looks.fetch_add(1);
        if (std::string_view(name) == failing)
            return ENOENT;
        return FolderAccess::lookAt(at, name, status);
    }

    mutable std::atomic<long> looks{0};
    std::string failing = "gone";
};

// A type that no library throws, so that catching it proves the exception is the handler's own.
struct Thrown
{
};

} // namespace

TEST_F(ParallelWalkTest, AWalkThatUnwindsLeavesNothingRunningAndGivesEverythingBack)
{
    // Wide and deep enough that helpers are still listing when the visitor or the error
    // handler throws (as a refused allocation does), or when the pool cannot start them.
    grow("tree", 29, 1500);
    for (int i = 0; i < 4; ++i) {
        home.makeFolder("tree/wide" + std::to_string(i));
        brimvale::testing::makeFiles(path("tree/wide" + std::to_string(i)), 3000);
    }
    // The one entry whose look can be made to fail, which brings the error handler into play.
    home.writeFile("tree/alpha0/gone", 10);
    const Events expected = sequential("tree");

    // Takes the place of starting a thread and fails as std::thread does when the system has none
    // to give.
    const auto refusing = [](std::function<void()>) {
        throw std::system_error(EAGAIN, std::generic_category(), "no thread");
    };
    const auto fewThreads =
        [started = std::make_shared<std::atomic<int>>(0)](std::function<void()> body) {
            if (started->fetch_add(1) >= 2)
                throw std::system_error(EAGAIN, std::generic_category(), "no thread");
            std::thread(std::move(body)).detach();
        };
    // What can go wrong in a walk. Where neither flag is set, the walk has to come through
    // complete with however many helpers it got.
    struct Case
    {
        const char *name;
        std::shared_ptr<WalkPool> pool;
        bool visitorThrows;
        bool handlerThrows;
    };
    const std::vector<Case> cases{
        {"a visitor that throws", std::make_shared<WalkPool>(8), true, false},
        {"an error handler that throws", std::make_shared<WalkPool>(8), false, true},
        {"a pool that cannot start a thread", std::make_shared<WalkPool>(8, refusing), false,
         false},
        {"a pool that starts two threads of seven", std::make_shared<WalkPool>(8, fewThreads),
         false, false},
        {"a visitor that throws, few threads", std::make_shared<WalkPool>(8, fewThreads), true,
         false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Taken before the walk opens its root, so the comparison at the end covers the root's
        // descriptor too.
        const std::size_t heldBefore = platform::DescriptorBudget::held();
        CountingAccess access;
        // The look fails in the one case that needs an error. Elsewhere the name matches nothing,
        // as the expected list was taken without failures.
        access.failing = each.handlerThrows ? "gone" : "no such name";
        Events events;
        bool threw = false;
        {
            // Gone once the walk returns, as a caller's options are.
            WalkOptions options;
            // Accepts the names in this tree, so entries come out as with default options. It
            // still gives helpers a function to call that is destroyed with this block.
            options.lookAt = [](std::string_view name) {
                return name != "never";
            };
            int visits = 0;
            const WalkVisitor visit = [&](const WalkEntry &entry) {
                // The fortieth visit comes early, while most of the tree is still to be listed.
                if (each.visitorThrows && ++visits == 40)
                    throw std::bad_alloc();
                return recorder(events, {})(entry);
            };
            const WalkErrorHandler onError = [&](const Location &entry, const FileError &error) {
                if (each.handlerThrows)
                    throw Thrown{};
                errorRecorder(events)(entry, error);
            };
            UniqueFd fd(::open(path("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            try {
                const auto result = platform::walkInParallel(std::move(fd), path("tree"), options,
                                                             visit, onError, {}, each.pool, access);
                events.push_back(result ? "ok" : "failed");
            } catch (const std::bad_alloc &) {
                threw = true;
            } catch (const Thrown &) {
                threw = true;
            }
        }
        // The exception has to reach the caller of the walk, and nothing else may throw: a pool
        // without threads slows the walk down but does not fail it.
        EXPECT_EQ(threw, each.visitorThrows || each.handlerThrows);
        if (!threw) {
            EXPECT_EQ(events, expected);
        }
        // Nothing of the walk goes on after it returned, and it holds nothing.
        EXPECT_EQ(platform::DescriptorBudget::held(), heldBefore);
        // A helper still listing would go on looking at entries, and 300 ms give it time to do so.
        // The pool itself is still alive here, so it is the walk's own work that has to have
        // ended, not the threads.
        const long looks = access.looks.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(access.looks.load(), looks);
        EXPECT_EQ(platform::DescriptorBudget::held(), heldBefore);
    }
}

TEST_F(ParallelWalkTest, AFolderPutInThePlaceOfOneLetGoIsNotTakenForIt)
{
    // `x` is let go while the walk is deep in its first subfolder (a comb holds a descriptor
    // a level). Then another folder takes its name, with a decoy where `x/<later>` was: going
    // back into `x` for `<later>` finds a folder by that name which is not the one it left.
    // Renamed into place, it has another inode; made anew after `rm -rf x`, ext4 gives it the
    // old inode again, and only its birth time tells it apart: that case runs on an ext4 of
    // its own, where the inode is handed out again at once.
    std::string later;
    std::string base;
    // Builds the tree anew for each case, below the current `base`, which has to be set first. An
    // assertion that fails in here leaves just this function, so the caller asks for fatal
    // failures afterwards.
    const auto grow = [&] {
        std::filesystem::remove_all(path(base + "t"));
        std::filesystem::remove_all(path(base + "lookalike"));
        // Of a few names, the first the listing gives becomes the deep folder and the next
        // `later`, so that `x` waits for `later` while the walk is deep.
        for (int i = 0; i < 8; ++i)
            home.makeFolder(base + "t/x/n" + std::to_string(i));
        // The order of a listing is up to the file system, so it is read and not assumed. The two
        // names that come first are kept and the others removed.
        const std::vector<std::string> order = fileSystemOrder(path(base + "t/x"));
        ASSERT_GE(order.size(), 2u);
        const std::string first = order[0];
        later = order[1];
        for (std::size_t i = 2; i < order.size(); ++i)
            std::filesystem::remove(path(base + "t/x/" + order[i]));
        std::string level = base + "t/x/" + first;
        // Forty levels with five folders beside the way down want far more descriptors than the
        // limit of 64 leaves, which forces the walk to let go of `x`.
        for (int i = 0; i < 40; ++i) {
            for (const char *side : {"a", "b", "c", "d", "e"})
                home.writeFile(level + "/" + side + "/leaf", 100);
            level += "/m";
        }
        home.writeFile(base + "t/x/" + later + "/kept", 100);
        // The replacement has a folder named like `later`, so opening it by name succeeds. Only a
        // check of identity can tell that it is the wrong one.
        home.writeFile(base + "lookalike/" + later + "/decoy", 100);
    };

    home.makeFolder("ext4");
    const brimvale::testing::Ext4ImageMount ext4(path("ext4.img"), path("ext4"));
    if (!ext4.mounted())
        std::printf("note: no ext4 image could be mounted here; the folder made anew is made "
                    "on the temporary folder's file system only\n");
    // `remove` chooses between deleting and remaking the folder and renaming another into its
    // place. `afterFirst` chooses the moment of the swap: on reaching `later`, or while the walk
    // is deep in the first subfolder.
    struct Case
    {
        const char *name;
        std::string base;
        bool remove;
        bool afterFirst;
    };
    std::vector<Case> cases{{"renamed into place", "", false, false},
                            {"made anew", "", true, false}};
    if (ext4.mounted())
        cases.push_back({"made anew on an ext4 of its own", "ext4/", true, true});
    for (const Case &place : cases) {
        SCOPED_TRACE(place.name);
        base = place.base;
        const bool remove = place.remove;
        bool sameInode = false;
        grow();
        // Ends the test if building the tree failed, since the names and folders used below may
        // then be missing.
        if (::testing::Test::HasFatalFailure())
            return;
        struct stat before
        {
        };
        ASSERT_EQ(::stat(path(base + "t/x").c_str(), &before), 0);
        bool swapped = false;
        const Decide swap = [&](const WalkEntry &entry) {
            // On its own ext4, once the walk is back from the deep folder and holds nothing
            // below `x`, whose inode can then be freed and handed out again.
            const bool now =
                place.afterFirst ? entry.level == 2 && entry.name() == later : entry.level == 30;
            if (swapped || !now)
                return WalkAction::proceed;
            // Set before the swap is made, so that it happens once although many more entries of
            // level 30 follow.
            swapped = true;
            if (remove) {
                std::filesystem::remove_all(path(base + "t/x"));
                home.makeFolder(base + "t/x");
                home.writeFile(base + "t/x/" + later + "/decoy", 100);
            } else {
                std::filesystem::rename(path(base + "t/x"), path(base + "t/old"));
                std::filesystem::rename(path(base + "lookalike"), path(base + "t/x"));
            }
            struct stat after
            {
            };
            // The device is compared along with the inode number, which is unique within one file
            // system only.
            sameInode = ::stat(path(base + "t/x").c_str(), &after) == 0
                && after.st_ino == before.st_ino && after.st_dev == before.st_dev;
            return WalkAction::proceed;
        };
        Events events;
        {
            // Covers the walk alone, so the checks and the next round's tree have the usual limit.
            FileLimit limit(64);
            events = parallel(base + "t", nullptr, {}, swap);
        }
        ASSERT_TRUE(swapped);
        // No entry of the replacement may be reported. The next check asks for an error in the
        // place of `later`, since leaving it out silently would be wrong as well.
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string &line) {
                                    return line.find("decoy") != std::string::npos;
                                }),
                  0);
        EXPECT_NE(std::find(events.begin(), events.end(),
                            "error " + base + "t/x/" + later + "/ Stale file handle"),
                  events.end());
        // Whether an inode number is used again is up to the file system. Without that the case
        // still holds but shows no more than the renamed one, so it is noted and not failed.
        if (remove && !sameInode)
            std::printf("note: %s: the file system gave the folder made anew another inode\n",
                        place.name);
    }
}

TEST_F(ParallelWalkTest, EveryFolderTheWalkHasOpenIsCountedInTheBudget)
{
    // A comb deep enough that folders are let go and opened again by name, several levels
    // down from the nearest folder still open: at every open, the process holds no more
    // folders than the budget counts.
    class CheckingAccess final : public FolderAccess
    {
    public:
        explicit CheckingAccess(long baseline)
            : m_baseline(baseline)
        { }
        int openFolder(const platform::MountBoundary &boundary, int at, const char *name,
                       int &fd) const override
        {
            const long open = openDescriptors() - m_baseline;
            // Descriptors opened since the baseline, less those the budget counts. A result above
            // zero is a folder held without being counted. No lock is needed, as the walk below
            // has no helpers.
            worst = std::max(worst, open - static_cast<long>(platform::DescriptorBudget::held()));
            return FolderAccess::openFolder(boundary, at, name, fd);
        }
        static long openDescriptors()
        {
            // Listing the folder takes a descriptor that is counted itself. It is in the baseline
            // as well as in later counts, so it cancels out.
            long count = 0;
            for ([[maybe_unused]] const auto &entry :
                 std::filesystem::directory_iterator("/proc/self/fd"))
                ++count;
            return count;
        }
        mutable long worst = 0;

    private:
        long m_baseline;
    };

    std::string level = "comb";
    for (int i = 0; i < 60; ++i) {
        for (const char *side : {"a", "b", "c", "d", "e"})
            home.writeFile(level + "/" + side + "/leaf", 100);
        level += "/m";
    }
    const Events expected = sequential("comb");
    FileLimit limit(64);
    // The baseline is taken before the root is opened, so the budget has to account for the root's
    // descriptor too.
    const CheckingAccess access(CheckingAccess::openDescriptors());
    EXPECT_EQ(parallel("comb", nullptr, {}, {}, {}, access), expected);
    // `worst` starts at 0 and can only rise, so it stays there if the process held no uncounted
    // folder at an open.
    EXPECT_LE(access.worst, 0);
}

TEST_F(ParallelWalkTest, AChainOfLargeFoldersKeepsWithinTheDescriptorBound)
{
    // Every level a folder read a part at a time, its subfolder met in its first part: the
    // walk goes down before the rest of each level is read, so each level's rest waits. What
    // the rest reads from is let go like any folder and opened again where it read to; even
    // under a low limit nothing is lost.
    constexpr int levels = 70;
    // Each level gets its subfolder and 400 files, and the next level is built inside that
    // subfolder.
    std::string level = "large";
    for (int i = 0; i < levels; ++i) {
        home.makeFolder(level + "/down");
        brimvale::testing::makeFiles(path(level), 400);
        level += "/down";
    }
    const Events expected = sequential("large");
    ASSERT_EQ(expected.back(), "ok");
    std::size_t most = 0;
    // Sampled at each visit, when the folders above still have their rest to read.
    const Decide counting = [&most](const WalkEntry &) {
        most = std::max(most, platform::DescriptorBudget::held());
        return WalkAction::proceed;
    };
    FileLimit limit(64);
    for (const std::shared_ptr<WalkPool> &pool :
         {std::shared_ptr<WalkPool>(), std::make_shared<WalkPool>(8)}) {
        SCOPED_TRACE(pool ? "with helpers" : "alone");
        // Both runs share this figure through the reference in the decision, so it starts again
        // for the second.
        most = 0;
        EXPECT_EQ(parallel("large", pool, {}, counting), expected);
        // The bound at this limit is sixteen; a listing may hold a few more for a moment.
        EXPECT_LE(most, 24u);
    }
}
