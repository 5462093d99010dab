/*
 * Checks how DeveloperScanner finds simulator devices, Android virtual devices and Android Studio
 * bundles, and how it reads the records and settings behind them. The scans run on a folder tree
 * built by the fixture, and expected sizes are summed from the allocated bytes of the files as
 * they are written. Record and the two deep-list builders supply property lists, from ordinary
 * ones to nestings that the depth check must turn away before parsing. The remaining tests cover
 * the helpers on their own: PropertyListDepth, runtimeDisplay, parseINIKey and dirSize.
 */
#include "core/inventory/DeveloperScanner.h"

#include "core/inventory/PropertyListDepth.h"
#include "core/text/ByteCountFormatter.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/HomeFixture.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <plist/plist.h>
#include <set>
#include <sys/stat.h>

using namespace brimvale;
using brimvale::testing::allocatedBytes;
using brimvale::testing::FailingFileManager;
using brimvale::testing::fileSystemOrder;
using brimvale::testing::HomeFixture;
using brimvale::testing::makeLink;

namespace {

constexpr const char *devicesFolder = "Library/Developer/CoreSimulator/Devices";

// A property list built with the property-list library, so that both forms are real ones.
class Record
{
public:
    // Takes ownership of the node, which is a new dictionary unless another one, such as an array,
    // is passed in. Copying is deleted because two Records holding one node would free it twice.
    explicit Record(plist_t node = plist_new_dict())
        : m_node(node)
    { }
    ~Record() { plist_free(m_node); }
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    // The dictionary takes over the value and frees it along with itself, so callers pass fresh
    // nodes and must not free them. Returning the Record lets the calls be chained.
    Record &set(const char *key, plist_t value)
    {
        plist_dict_set_item(m_node, key, value);
        return *this;
    }
    Record &text(const char *key, const char *value) { return set(key, plist_new_string(value)); }
    Record &append(plist_t value)
    {
        plist_array_append_item(m_node, value);
        return *this;
    }

    std::string xml() const { return serialized(plist_to_xml, plist_to_xml_free); }
    std::string binary() const { return serialized(plist_to_bin, plist_to_bin_free); }

private:
    // The library allocates the buffer, so the bytes are copied out by length and the buffer goes
    // back to the matching free function. The length matters for the binary form, which may hold
    // zero bytes that would end a C string early.
    template<class Write, class Free>
    std::string serialized(Write write, Free free) const
    {
        char *out = nullptr;
        std::uint32_t length = 0;
        write(m_node, &out, &length);
        std::string bytes(out, length);
        free(out);
        return bytes;
    }

    plist_t m_node;
};

// Property lists nested deep, made at test time: a top dictionary holding "UDID" and a key
// "deep" whose value is `depth` arrays, each inside the one before (the deepest array lies
// inside depth + 1 containers). The binary form is written by hand, since the library builds
// such documents only by recursing; with `cycle`, the deepest array holds the first again.
void appendBigEndian(std::string &out, std::uint64_t value, int size)
{
    // Starts at the highest byte: with size 4 the value 5 is written as 00 00 00 05.
    for (int i = size - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string deepXmlList(int depth)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                      "<dict><key>UDID</key><string>DEEP</string><key>deep</key>";
    // Each level costs 15 characters, 7 for the opening tag and 8 for the closing one; the 32
    // spare ones cover the end of the document. Without the reserve the string would be
    // reallocated repeatedly while it grows to megabytes.
    out.reserve(out.size() + static_cast<std::size_t>(depth) * 15 + 32);
    for (int i = 0; i < depth; ++i)
        out += "<array>";
    for (int i = 0; i < depth; ++i)
        out += "</array>";
    return out + "</dict>\n</plist>\n";
}

// Writes the objects in order, noting where each one starts, then the table of these offsets and
// last the trailer that points to the table. The depth must be at least 1, since the dictionary
// refers to object 4, the first array, in any case.
std::string deepBinaryList(int depth, bool cycle = false)
{
    constexpr int refSize = 4;
    constexpr int offsetSize = 4;
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    const auto ref = [&](std::uint64_t object) {
        appendBigEndian(out, object, refSize);
    };

    // 0: the dictionary; 1, 2: the keys; 3: "DEEP"; 4 onwards: the arrays.
    offsets.push_back(out.size());
    // A dictionary of two entries lists its key references first and its value references after
    // them, so 1, 2, 3, 4 means that "UDID" maps to "DEEP" and "deep" to the first array.
    out += static_cast<char>(0xD2);
    ref(1);
    ref(2);
    ref(3);
    ref(4);
    // The marker 0x54 stands for an ASCII string of four characters, so all three texts must keep
    // exactly that length.
    for (const char *text : {"UDID", "deep", "DEEP"}) {
        offsets.push_back(out.size());
        out += static_cast<char>(0x54);
        out += text;
    }
    for (int i = 0; i < depth; ++i) {
        offsets.push_back(out.size());
        const bool last = i + 1 == depth;
        // Array i is object 4 + i, so a reference to 5 + i is the next array. With depth 3 the
        // objects are 4, 5 and 6: 4 holds 5, 5 holds 6, and 6 is empty or, with a cycle, holds 4
        // again.
        if (last && !cycle) {
            out += static_cast<char>(0xA0);
        } else {
            out += static_cast<char>(0xA1);
            ref(last ? 4 : 5 + static_cast<std::uint64_t>(i));
        }
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    // The trailer is 32 bytes: six zeros, the two field widths, then the object count, the index
    // of the top object and the position of the offset table, eight bytes each. Readers find it by
    // counting back from the end, so nothing may follow it.
    out += std::string(6, '\0');
    out += static_cast<char>(offsetSize);
    out += static_cast<char>(refSize);
    appendBigEndian(out, offsets.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// Adds shorthands for writing device records and files with known sizes. Sizes are allocated
// bytes, not lengths, because that is what the scans are compared with.
class DeveloperScannerTest : public HomeFixture
{
protected:
    // Writes a file below the home folder and returns its allocated size.
    std::int64_t content(const std::string &relative, std::size_t size)
    {
        home.writeFile(relative, size);
        return allocatedBytes(path(relative));
    }
    void record(const std::string &device, const std::string &bytes)
    {
        home.writeText(std::string(devicesFolder) + "/" + device + "/device.plist", bytes);
    }
    // The record lies inside the device folder and counts toward its size, so the expected totals
    // have to include it.
    std::int64_t recordSize(const std::string &device)
    {
        return allocatedBytes(path(std::string(devicesFolder) + "/" + device + "/device.plist"));
    }
};

TEST_F(DeveloperScannerTest, SimulatorDevicesFromXmlAndBinaryRecords)
{
    const std::string devices = std::string(devicesFolder) + "/";
    Record booted;
    booted.text("UDID", "AAAA-1111")
        .text("name", "iPhone 15 Pro")
        .text("runtime", "com.apple.CoreSimulator.SimRuntime.iOS-17-2")
        .set("state", plist_new_uint(3))
        .set("deviceType", plist_new_string("com.apple.CoreSimulator.SimDeviceType.iPhone-15-Pro"));
    record("AAAA-1111", booted.xml());
    // Hidden entries and the contents of packages count.
    std::int64_t bootedSize = recordSize("AAAA-1111");
    // These files add up to six units of 4096 bytes, against eight for the second device, which is
    // why the device written second is expected first.
    bootedSize += content(devices + "AAAA-1111/data/Library/big.db", 3 * 4096);
    bootedSize += content(devices + "AAAA-1111/data/.hidden", 4096);
    bootedSize += content(devices + "AAAA-1111/data/Containers/Demo.app/Demo", 2 * 4096);

    // Binary, without UDID, name or runtime.
    Record bare;
    // The name is a number on purpose: a value of the wrong kind is treated like a missing one and
    // gives "Unknown". The missing UDID makes the folder name the id.
    bare.set("state", plist_new_uint(1)).set("name", plist_new_uint(7));
    record("BBBB-2222", bare.binary());
    const std::int64_t bareSize =
        recordSize("BBBB-2222") + content(devices + "BBBB-2222/x", 8 * 4096);

    // Passed over: no record, a record that is no dictionary, one that is no property list, a
    // record that is a pipe, a plain file and a link to a device folder.
    home.makeFolder(devices + "CCCC-norecord/data");
    // A valid property list whose top is an array, so it parses but has no keys to read a device
    // from.
    Record array(plist_new_array());
    array.append(plist_new_string("x"));
    record("DDDD-array", array.binary());
    record("EEEE-garbage", "this is not a property list");
    home.makeFolder(devices + "FFFF-pipe");
    // Opening a pipe for reading normally waits for a writer. None comes here, so a scan that
    // simply opened the record would hang instead of failing the test.
    ASSERT_EQ(::mkfifo(path(devices + "FFFF-pipe/device.plist").c_str(), 0644), 0);
    home.writeFile(devices + "plain-file", 4096);
    // The link leads to a complete device folder; if it were followed, AAAA-1111 would be listed
    // twice.
    makeLink(path(devices + "AAAA-1111"), path(devices + "GGGG-link"));

    // Without a base folder the scan is expected to look in the devices folder below the fixture's
    // home.
    const std::vector<SimulatorDevice> found =
        DeveloperScanner::scanSimulators(std::nullopt, files);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "BBBB-2222");
    EXPECT_EQ(found[0].url, at(devices + "BBBB-2222", true));
    EXPECT_EQ(found[0].name, "Unknown");
    EXPECT_EQ(found[0].runtime, "");
    EXPECT_EQ(found[0].runtimeDisplay(), "");
    EXPECT_TRUE(found[0].isShutdown);
    EXPECT_EQ(found[0].size, bareSize);

    EXPECT_EQ(found[1].id, "AAAA-1111");
    EXPECT_EQ(found[1].name, "iPhone 15 Pro");
    EXPECT_EQ(found[1].runtimeDisplay(), "iOS 17.2");
    EXPECT_FALSE(found[1].isShutdown);
    EXPECT_EQ(found[1].size, bootedSize);
    EXPECT_EQ(found[1].formattedSize(), formatByteCount(bootedSize));

    // An explicit base folder; one that does not exist or cannot be listed gives nothing.
    EXPECT_EQ(DeveloperScanner::scanSimulators(at(devicesFolder, true), files).size(), 2u);
    EXPECT_TRUE(DeveloperScanner::scanSimulators(at("nowhere", true), files).empty());
    // Wraps the working file manager and makes only the listing fail, so the folder exists and the
    // empty result comes from the error alone.
    FailingFileManager failing(files);
    failing.fail(FailingFileManager::Operation::contentsOfDirectory, EACCES);
    EXPECT_TRUE(DeveloperScanner::scanSimulators(at(devicesFolder, true), failing).empty());
}

TEST_F(DeveloperScannerTest, StateKindsAndEqualSizesInListingOrder)
{
    struct Case
    {
        const char *folder;
        std::function<plist_t()> state; // none: no "state"
        bool shutdown;
    };
    // A number is cut to an integer and compared with 1: 1.5 counts as shut down, while 0 and 3.0
    // do not. A missing state counts as shut down, and so does a boolean: false would otherwise
    // act like the integer 0 and give the opposite answer.
    const std::vector<Case> cases{
        {"s-one", [] { return plist_new_uint(1); }, true},
        {"s-three", [] { return plist_new_uint(3); }, false},
        {"s-zero", [] { return plist_new_uint(0); }, false},
        {"s-minus", [] { return plist_new_uint(static_cast<std::uint64_t>(-1)); }, false},
        {"s-absent", nullptr, true},
        {"s-text", [] { return plist_new_string("1"); }, true},
        {"s-bool", [] { return plist_new_bool(0); }, true},
        {"s-real-one", [] { return plist_new_real(1.0); }, true},
        {"s-real-three", [] { return plist_new_real(3.0); }, false},
        {"s-real-half", [] { return plist_new_real(1.5); }, true},
    };
    // Alternating the two forms puts both through the same checks. Their byte counts differ, but
    // sizes are allocated space, which is equal where each small record fits in one block.
    bool binary = false;
    for (const Case &c : cases) {
        Record r;
        r.text("UDID", c.folder);
        if (c.state)
            r.set("state", c.state());
        // Every record the same length, so the folders are of equal size.
        record(c.folder, binary ? r.binary() : r.xml());
        binary = !binary;
    }

    std::map<std::string, bool> shutdown;
    std::vector<std::string> order;
    for (const SimulatorDevice &device : DeveloperScanner::scanSimulators(std::nullopt, files)) {
        shutdown[device.id] = device.isShutdown;
        order.push_back(device.id);
    }
    // Looking up with at() throws if a device is missing from the scan, so a dropped folder cannot
    // pass as "not shut down".
    for (const Case &c : cases)
        EXPECT_EQ(shutdown.at(c.folder), c.shutdown) << c.folder;
    EXPECT_EQ(order, fileSystemOrder(path(devicesFolder))) << "equal sizes keep the listing order";
}

TEST_F(DeveloperScannerTest, RecordsAreReadOnlyUpToTheirCap)
{
    Record r;
    r.text("UDID", "LIMIT");
    std::string xml = r.xml();
    // Pads the record with spaces to exactly the cap. White space after the root element is
    // allowed in XML, so the document still parses and only its length can decide the result.
    const std::string fits =
        xml + std::string(DeveloperScanner::maxDeviceRecordBytes - xml.size(), ' ');
    record("LIMIT", fits);
    ASSERT_EQ(DeveloperScanner::scanSimulators(std::nullopt, files).size(), 1u);
    // One byte more and the whole record is refused. Had it been cut at the cap instead, only a
    // space would be lost and the device would still be found.
    record("LIMIT", fits + " ");
    EXPECT_TRUE(DeveloperScanner::scanSimulators(std::nullopt, files).empty());
}

TEST(PropertyListDepthTest, NestingIsToldFromTheBytes)
{
    Record real;
    real.text("UDID", "A").text("name", "iPhone").set("state", plist_new_uint(1));
    const std::string xmlHead = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    struct Case
    {
        const char *name;
        std::string document;
        int maxDepth;
        bool within;
    };
    // The dictionary counts as a level, so 63 arrays make 64 and are just within the limit, while
    // 64 arrays make 65. Malformed binary documents and cycles answer false, which lets callers
    // treat that as "do not parse". Tags inside comments and CDATA open nothing and must not be
    // counted.
    const Case cases[] = {
        {"real XML record", real.xml(), 1, true},
        {"real binary record", real.binary(), 1, true},
        {"XML at the limit", deepXmlList(63), 64, true},
        {"XML one deeper", deepXmlList(64), 64, false},
        {"binary at the limit", deepBinaryList(63), 64, true},
        {"binary one deeper", deepBinaryList(64), 64, false},
        {"empty containers count", xmlHead + "<dict><key>a</key><array/></dict></plist>", 1, false},
        {"comments and CDATA do not",
         xmlHead
             + "<dict><!-- <array><array> --><key>a</key><string><![CDATA[<dict><dict>]]>"
               "</string></dict></plist>",
         1, true},
        {"a binary container that holds itself", deepBinaryList(3, true), 64, false},
        {"a binary document cut short", real.binary().substr(0, 20), 64, false},
        {"a binary trailer pointing nowhere", "bplist00" + std::string(40, '\xff'), 64, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PropertyListDepth::isWithin(c.document, c.maxDepth), c.within) << c.name;
}

// Crafted records nested hundreds of thousands of levels deep overflow the parser's stack:
// they count as unreadable, like any record that cannot be read, and the scan goes on.
TEST_F(DeveloperScannerTest, DeeplyNestedRecordsCountAsUnreadable)
{
    Record good;
    good.text("UDID", "GOOD");
    record("GOOD", good.xml());
    // At 15 characters a level this record takes about 3 MB, so its length alone rules it out. The
    // binary one with 100,000 levels takes about 9 bytes a level, 900 kB in all, and stays under
    // the cap, so only its nesting can rule it out.
    record("XML-OVER-THE-CAP", deepXmlList(200'000));
    record("XML-DEEP", deepXmlList(60'000));
    record("BINARY-DEEP", deepBinaryList(100'000));
    record("BINARY-CYCLE", deepBinaryList(10, true));
    // One less than the limit, since the top dictionary takes up a level itself. Both of these
    // records sit exactly at the deepest nesting allowed and must still be read.
    record("WITHIN", deepXmlList(DeveloperScanner::maxDeviceRecordDepth - 1));
    record("BINARY-WITHIN", deepBinaryList(DeveloperScanner::maxDeviceRecordDepth - 1));
    // Guards the setup: if the cap were changed so that these sizes no longer lay on either side
    // of it, the test would stop here rather than pass for the wrong reason.
    ASSERT_GT(deepXmlList(200'000).size(), DeveloperScanner::maxDeviceRecordBytes);
    ASSERT_LT(deepBinaryList(100'000).size(), DeveloperScanner::maxDeviceRecordBytes);

    // A multiset, because both deep records that are accepted carry the UDID "DEEP". A plain set
    // would merge them and hide the loss of one.
    std::multiset<std::string> ids;
    for (const SimulatorDevice &device : DeveloperScanner::scanSimulators(std::nullopt, files))
        ids.insert(device.id);
    EXPECT_EQ(ids, (std::multiset<std::string>{"GOOD", "DEEP", "DEEP"}));
}

TEST(SimulatorDeviceTest, RuntimeDisplay)
{
    // The platform name is followed by a space and the version parts are joined with dots, as in
    // iOS-17-2 to "iOS 17.2". An identifier without a version, such as the xrOS one, comes back
    // whole, prefix included.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "iOS 17.2"},
        {"com.apple.CoreSimulator.SimRuntime.watchOS-10-0", "watchOS 10.0"},
        {"com.apple.CoreSimulator.SimRuntime.tvOS-17-2-1", "tvOS 17.2.1"},
        {"iOS-17", "iOS 17"},
        {"com.apple.CoreSimulator.SimRuntime.xrOS", "com.apple.CoreSimulator.SimRuntime.xrOS"},
        {"", ""},
    };
    for (const auto &[runtime, display] : cases) {
        SimulatorDevice device;
        device.runtime = runtime;
        EXPECT_EQ(device.runtimeDisplay(), display) << runtime;
    }
}

TEST_F(DeveloperScannerTest, IniKeys)
{
    struct Case
    {
        std::string text;
        std::optional<std::string> target;
    };
    // The line is split at its first equals sign, so "target=a=b" gives "a=b". Spaces, tabs and a
    // carriage return around key and value are dropped, the first match wins and keys are
    // case-sensitive. An empty value is still a value, unlike a missing key, and bytes that are
    // not valid UTF-8 give no result.
    const std::vector<Case> cases{
        {"target = android-34\n", "android-34"},
        {"target=a=b", "a=b"},
        {"Target=android-34\n", std::nullopt},
        {"avd.ini.encoding=UTF-8\ntarget=first\ntarget=second\n", "first"},
        {"path=/x\n", std::nullopt},
        {"", std::nullopt},
        {"target=\n", ""},
        {"target = android-34\r\nother=x\r\n", "android-34"},
        {"[section]\n\t target \t=\t google_apis \t\n", "google_apis"},
        {"# target=commented\n", std::nullopt},
        {"target\n", std::nullopt},
        {"target=caf\xC3\xA9", "caf\xC3\xA9"},
        {"target=\xFF\xFE", std::nullopt},
    };
    for (const Case &c : cases) {
        home.writeText("config.ini", c.text);
        EXPECT_EQ(DeveloperScanner::parseINIKey("target", at("config.ini"), files), c.target)
            << c.text;
    }

    // Only regular files, and only up to the cap.
    EXPECT_EQ(DeveloperScanner::parseINIKey("target", at("missing.ini"), files), std::nullopt);
    ASSERT_EQ(::mkfifo(path("pipe.ini").c_str(), 0644), 0);
    EXPECT_EQ(DeveloperScanner::parseINIKey("target", at("pipe.ini"), files), std::nullopt);
    // The key stands in the first line and the rest is padding, so a reader that stopped at the
    // cap would still find it. The result therefore shows whether a file that is too long is
    // refused as a whole.
    const std::string line = "target=big\n";
    home.writeText("big.ini",
                   line + std::string(DeveloperScanner::maxIniFileBytes - line.size(), '#'));
    EXPECT_EQ(DeveloperScanner::parseINIKey("target", at("big.ini"), files), "big");
    // One byte over the cap, and the answer changes from "big" to nothing.
    home.writeText("big.ini",
                   line + std::string(DeveloperScanner::maxIniFileBytes - line.size() + 1, '#'));
    EXPECT_EQ(DeveloperScanner::parseINIKey("target", at("big.ini"), files), std::nullopt);
}

TEST_F(DeveloperScannerTest, AndroidVirtualDevicesWithTheirPartner)
{
    const std::string avd = ".android/avd/";
    home.writeText(avd + "Pixel_8.ini", "avd.ini.encoding=UTF-8\npath=/x\ntarget=android-34\n");
    // The lock folder is hidden and its file counts all the same, which makes seven units of 4096
    // bytes in total.
    const std::int64_t pixelSize = content(avd + "Pixel_8.avd/userdata.img", 6 * 4096)
        + content(avd + "Pixel_8.avd/.lock/pid", 4096);
    home.writeText(avd + "Tablet.ini", "path=/y\n");
    const std::int64_t tabletSize = content(avd + "Tablet.avd/config.ini", 2 * 4096);
    // A partner that is a plain file pairs all the same, with size 0.
    home.writeText(avd + "Plain.ini", "target=android-30\n");
    // Sizes are taken of folders only, so the 4096 bytes of this file do not show up in the
    // result.
    home.writeFile(avd + "Plain.avd", 4096);
    // Passed over: no partner, an upper-case extension, other files.
    home.writeText(avd + "Lonely.ini", "target=android-29\n");
    // This pair differs from a valid one only in the case of the extension, and that is enough for
    // it to be ignored.
    home.writeText(avd + "Upper.INI", "target=android-28\n");
    home.makeFolder(avd + "Upper.avd");
    home.writeText(avd + "notes.txt", "target=x\n");

    const std::vector<AndroidAVD> found = DeveloperScanner::scanAndroidAVDs(homeLocation(), files);
    ASSERT_EQ(found.size(), 3u);
    // Largest first: seven units, then two, then zero. The name is that of the settings file
    // without its extension.
    EXPECT_EQ(found[0].name, "Pixel_8");
    EXPECT_EQ(found[0].target, "android-34");
    EXPECT_EQ(found[0].size, pixelSize);
    EXPECT_EQ(found[0].iniURL, at(avd + "Pixel_8.ini"));
    // Only the paths are compared, which leaves open what else the two locations hold.
    EXPECT_EQ(found[0].avdURL.path(), path(avd + "Pixel_8.avd"));
    EXPECT_EQ(found[1].name, "Tablet");
    EXPECT_EQ(found[1].target, "Unknown");
    EXPECT_EQ(found[1].size, tabletSize);
    EXPECT_EQ(found[2].name, "Plain");
    EXPECT_EQ(found[2].size, 0);
    EXPECT_EQ(found[2].formattedSize(), "Zero KB");

    // Every scan draws new identities.
    const std::vector<AndroidAVD> again = DeveloperScanner::scanAndroidAVDs(homeLocation(), files);
    ASSERT_EQ(again.size(), 3u);
    // An id therefore cannot be used to find the same device again in a later scan; the locations
    // can.
    EXPECT_NE(again[0].id, found[0].id);
    EXPECT_NE(found[0].id, found[1].id);

    home.makeFolder("other-home");
    EXPECT_TRUE(DeveloperScanner::scanAndroidAVDs(at("other-home", true), files).empty());
}

TEST_F(DeveloperScannerTest, AndroidStudioBundlesShareOneSettingsFolder)
{
    const std::int64_t stableSize =
        content("Applications/Android Studio.app/Contents/Info.plist", 4096)
        + content("Applications/Android Studio.app/Contents/jbr/Contents/Home/lib.so", 3 * 4096)
        + content("Applications/Android Studio.app/Contents/.hidden", 4096);
    const std::int64_t previewSize =
        content("Applications/Android Studio Preview.app/Contents/bin", 2 * 4096);
    const std::int64_t lowerSize = content("Applications/android studio beta.app/x", 4096);
    // Not Android Studio bundles.
    home.writeFile("Applications/AndroidStudio.app/x", 4096);
    home.writeFile("Applications/Android Studio.zip", 4096);
    home.writeFile("Applications/Xcode.app/x", 4096);

    // Without a settings folder each counts alone.
    std::vector<AndroidStudioVersion> found =
        DeveloperScanner::scanAndroidStudio(homeLocation(), files);
    // Three of the six entries qualify: the name has to begin with "Android Studio", in either
    // case but with the space, and end in .app.
    ASSERT_EQ(found.size(), 3u);
    // By label, upper-case letters before lower-case.
    EXPECT_EQ(found[0].label, "Android Studio");
    EXPECT_EQ(found[1].label, "Android Studio Preview");
    EXPECT_EQ(found[2].label, "android studio beta");
    EXPECT_EQ(found[0].appURL, at("Applications/Android Studio.app", true));
    EXPECT_EQ(found[0].prefsURL, std::nullopt);
    EXPECT_EQ(found[0].totalSize, stableSize);
    EXPECT_EQ(found[1].totalSize, previewSize);
    EXPECT_EQ(found[2].totalSize, lowerSize);

    // The JetBrains settings parent serves when Google has none; Google wins when both do.
    const std::int64_t jetBrainsSize =
        content("Library/Application Support/JetBrains/AndroidStudio2023.1/options.xml", 4096);
    // A Google folder without Android Studio settings in it must not stop the search from reaching
    // the JetBrains one.
    home.makeFolder("Library/Application Support/Google/Chrome");
    found = DeveloperScanner::scanAndroidStudio(homeLocation(), files);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].prefsURL,
              at("Library/Application Support/JetBrains/AndroidStudio2023.1", true));
    EXPECT_EQ(found[0].totalSize, stableSize + jetBrainsSize);

    // The folder name is in lower case here, so the settings folder has to be matched without
    // regard to case.
    const std::int64_t googleSize =
        content("Library/Application Support/Google/androidstudio2024.1/a", 2 * 4096);
    found = DeveloperScanner::scanAndroidStudio(homeLocation(), files);
    ASSERT_EQ(found.size(), 3u);
    // Every bundle points to the same settings folder, and its size is added to each total.
    // Summing the totals of several versions would count that folder more than once.
    for (const AndroidStudioVersion &version : found)
        EXPECT_EQ(version.prefsURL,
                  at("Library/Application Support/Google/androidstudio2024.1", true));
    // The Google size replaces the JetBrains size of the scan before and is not added to it.
    EXPECT_EQ(found[0].totalSize, stableSize + googleSize);
    EXPECT_EQ(found[1].totalSize, previewSize + googleSize);
    EXPECT_EQ(found[1].formattedSize(), formatByteCount(previewSize + googleSize));
}

TEST_F(DeveloperScannerTest, AndroidStudioEqualLabelsKeepTheFolderOrder)
{
    // The bundle in the folder searched first is the smaller one, and its path sorts after the
    // other. Neither size nor path order would therefore give the expected result, only the order
    // of the list passed in, where the missing folder is skipped.
    home.writeFile("System/Applications/Android Studio.app/x", 4096);
    home.writeFile("Applications/Android Studio.app/x", 2 * 4096);
    const std::vector<AndroidStudioVersion> found = DeveloperScanner::scanAndroidStudio(
        homeLocation(),
        {at("System/Applications", true), at("missing", true), at("Applications", true)}, files);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].appURL, at("System/Applications/Android Studio.app", true));
    EXPECT_EQ(found[1].appURL, at("Applications/Android Studio.app", true));
}

TEST_F(DeveloperScannerTest, DirSizeCountsWhatAFolderHolds)
{
    const std::int64_t expected = content("tree/a", 4096) + content("tree/.hidden/b", 2 * 4096)
        + content("tree/Thing.app/Contents/c", 3 * 4096) + content("tree/deep/er/still/d", 4096);
    // The link is made before its target exists, and the target is then filled with eight units.
    // Following it would more than double the expected seven.
    makeLink(path("elsewhere"), path("tree/link"));
    content("elsewhere/big", 8 * 4096);
    EXPECT_EQ(DeveloperScanner::dirSize(at("tree", true), files), expected);
    EXPECT_EQ(DeveloperScanner::dirSize(at("tree/a"), files), 0) << "a file is no folder";
    EXPECT_EQ(DeveloperScanner::dirSize(at("missing", true), files), 0);
    // A link is refused as the starting folder too, even though the tree behind it has a size.
    makeLink(path("tree"), path("tree-link"));
    EXPECT_EQ(DeveloperScanner::dirSize(at("tree-link", true), files), 0)
        << "links are not followed";
}

} // namespace
