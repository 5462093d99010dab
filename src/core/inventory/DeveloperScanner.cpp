/*
 * Builds the developer inventory from disk by listing folders, filtering entries by type or name,
 * reading small metadata files and measuring what passes. The three scans run alike: entries come
 * through one listing helper, the stop token is asked before each entry, accepted items are
 * collected as values and a stable sort ends the scan. No state outlives a call. Scans return no
 * errors: a failed listing or an unusable device record just yields fewer items, and a requested
 * stop hands back those found so far.
 */
#include "core/inventory/DeveloperScanner.h"

#include "core/inventory/PropertyListDepth.h"
#include "core/removal/FileRemover.h"
#include "core/text/AsciiText.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <plist/plist.h>

namespace brimvale::DeveloperScanner {

namespace {

// A name's extension as the Mac reads it: what follows the last ".", unless that dot
// starts the name.
std::string_view pathExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // A leading dot belongs to a hidden name, so ".ini" has no extension, while "Pixel.6.ini" has
    // "ini".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

// The name without its extension, which the caller has found to be `extension`.
std::string_view withoutExtension(std::string_view name, std::string_view extension)
{
    // The extra 1 is the dot: "Pixel_6.ini" has 11 characters, and taking off 3 and 1 leaves the 7
    // of "Pixel_6". The name must hold that dot, or the subtraction could wrap.
    return name.substr(0, name.size() - extension.size() - 1);
}

// The entries of a folder; the folder itself may be a link, nothing below it is followed.
std::vector<DirectoryEntry> entriesOf(const Location &folder, const FileManager &fileManager)
{
    Result<std::vector<DirectoryEntry>, FileError> listed =
        fileManager.contentsOfDirectory(folder, folder);
    // A failed listing becomes an empty one, so callers cannot tell an unreadable folder from one
    // that holds nothing.
    return listed ? std::move(listed).value() : std::vector<DirectoryEntry>{};
}

// Freeing the root frees the whole tree. Nodes looked up in a dictionary are borrowed from it:
// they must not be freed on their own or used once the root is gone.
struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistDeleter>;

std::optional<std::string> plistText(plist_t dictionary, const char *key)
{
    const plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    std::uint64_t length = 0;
    // The characters stay owned by the node, so they are copied out before the tree is freed.
    const char *text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::nullopt;
    return std::string(text, static_cast<std::size_t>(length));
}

// "state" 1 is a device that is shut down, another whole number one that is not; a state
// that is missing or of another kind counts as shut down.
bool isShutdownState(plist_t dictionary)
{
    const plist_t node = plist_dict_get_item(dictionary, "state");
    if (!node)
        return true;
    switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value == 1;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // A real 1.0 counts as shut down and 3.0 does not; 2.5, an infinity and NaN are not whole
        // numbers, so they count as shut down.
        return !std::isfinite(value) || std::trunc(value) != value || value == 1;
    }
    default:
        return true;
    }
}

std::optional<SimulatorDevice> readDevice(const DirectoryEntry &entry,
                                          const FileManager &fileManager)
{
    const Result<std::string, FileError> bytes =
        fileManager.readFile(entry.url.appending("device.plist", false), maxDeviceRecordBytes);
    // The nesting is checked before libplist gets the bytes, so a record beyond the limit never
    // reaches the parser.
    if (!bytes || bytes.value().empty()
        || !PropertyListDepth::isWithin(bytes.value(), maxDeviceRecordDepth))
        return std::nullopt;
    // The parser's result code is not looked at; a pointer that is still null afterwards marks the
    // failure.
    plist_t parsed = nullptr;
    plist_from_memory(bytes.value().data(), static_cast<std::uint32_t>(bytes.value().size()),
                      &parsed);
    // Ownership is taken at once, so each return below frees the tree. The strings read from it
    // are copies and outlive it.
    const PlistNode record(parsed);
    if (!parsed || plist_get_node_type(parsed) != PLIST_DICT)
        return std::nullopt;

    SimulatorDevice device;
    device.id = plistText(parsed, "UDID").value_or(entry.url.lastPathComponent());
    device.url = entry.url;
    device.name = plistText(parsed, "name").value_or("Unknown");
    device.runtime = plistText(parsed, "runtime").value_or(std::string());
    device.isShutdown = isShutdownState(parsed);
    // Measured last, so that a folder whose record was turned down is not sized for nothing.
    device.size = dirSize(entry.url, fileManager);
    return device;
}

// The first entry named like an Android Studio settings folder, under the first parent
// that has one.
std::optional<Location> settingsFolder(const Location &homeURL, const FileManager &fileManager)
{
    for (const char *parent :
         {"Library/Application Support/Google", "Library/Application Support/JetBrains"}) {
        for (const DirectoryEntry &entry :
             entriesOf(homeURL.appending(parent, true), fileManager)) {
            // The first match in listing order wins and versions are not compared: of
            // "AndroidStudio2022.3" and "AndroidStudio2023.1", whichever is listed first is taken.
            if (containsIgnoringCase(entry.url.lastPathComponent(), "AndroidStudio"))
                return entry.url;
        }
    }
    return std::nullopt;
}

} // namespace

std::int64_t dirSize(const Location &folder, const FileManager &fm)
{
    // A plain file is not measured, so a virtual device whose ".avd" entry is a file shows a size
    // of 0.
    if (!fm.isDirectory(folder))
        return 0;
    return FileRemover::allocatedSize(folder, fm);
}

std::optional<std::string> parseINIKey(std::string_view key, const Location &url,
                                       const FileManager &fileManager)
{
    const Result<std::string, FileError> read = fileManager.readFile(url, maxIniFileBytes);
    if (!read || !isValidUtf8(read.value()))
        return std::nullopt;
    const std::string_view text = read.value();

    std::size_t pos = 0;
    // A last line without a line feed is handled too: for "a=1", end becomes 3 and pos 4, which
    // ends the loop. Text that ends in a line feed gives one more, empty line, which has no "=".
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Files written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // Only the first "=" splits the line, so a value may hold more of them: "path=a=b" gives
        // "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // A key with nothing after its "=" gives an empty string, not an absent value, so the
        // caller's fallback is not used for it.
        if (trimmedBlanks(line.substr(0, equals)) == key)
            return std::string(trimmedBlanks(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::vector<SimulatorDevice> scanSimulators(const std::optional<Location> &baseURL,
                                            const FileManager &fileManager, std::stop_token stop)
{
    const Location base = baseURL
        ? *baseURL
        : fileManager.homeDirectory().appending("Library/Developer/CoreSimulator/Devices", true);
    std::vector<SimulatorDevice> devices;
    if (!fileManager.exists(base))
        return devices;

    for (const DirectoryEntry &entry : entriesOf(base, fileManager)) {
        if (stop.stop_requested())
            break;
        if (entry.type != FileType::directory)
            continue;
        if (std::optional<SimulatorDevice> device = readDevice(entry, fileManager))
            devices.push_back(std::move(*device));
    }
    // Being stable, the sort leaves devices of equal size in the order they were listed.
    std::stable_sort(
        devices.begin(), devices.end(),
        [](const SimulatorDevice &a, const SimulatorDevice &b) { return a.size > b.size; });
    return devices;
}

std::vector<AndroidAVD> scanAndroidAVDs(const Location &homeURL, const FileManager &fileManager,
                                        std::stop_token stop)
{
    const Location folder = homeURL.appending(".android/avd", true);
    std::vector<AndroidAVD> found;
    if (!fileManager.exists(folder))
        return found;

    for (const DirectoryEntry &entry : entriesOf(folder, fileManager)) {
        if (stop.stop_requested())
            break;
        const std::string fileName = entry.url.lastPathComponent();
        if (pathExtension(fileName) != "ini")
            continue;
        AndroidAVD avd;
        avd.name = std::string(withoutExtension(fileName, "ini"));
        // The pair is matched by file name alone: "Pixel_6.ini" belongs to "Pixel_6.avd" in the
        // same folder, whatever path the ini file itself may give.
        avd.avdURL = folder.appending(avd.name + ".avd", true);
        // The partner need not be a folder.
        if (!fileManager.exists(avd.avdURL))
            continue;
        avd.iniURL = entry.url;
        avd.target = parseINIKey("target", entry.url, fileManager).value_or("Unknown");
        avd.size = dirSize(avd.avdURL, fileManager);
        found.push_back(std::move(avd));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const AndroidAVD &a, const AndroidAVD &b) { return a.size > b.size; });
    return found;
}

std::vector<AndroidStudioVersion>
scanAndroidStudio(const Location &homeURL, const FileManager &fileManager, std::stop_token stop)
{
    return scanAndroidStudio(
        homeURL,
        {Location::fromPath("/Applications", true), homeURL.appending("Applications", true)},
        fileManager, std::move(stop));
}

std::vector<AndroidStudioVersion> scanAndroidStudio(const Location &homeURL,
                                                    const std::vector<Location> &applicationFolders,
                                                    const FileManager &fileManager,
                                                    std::stop_token stop)
{
    std::vector<AndroidStudioVersion> found;
    // One settings folder serves every bundle, so it is looked for and measured once.
    std::optional<std::optional<Location>> settings;
    std::int64_t settingsSize = 0;

    for (const Location &folder : applicationFolders) {
        for (const DirectoryEntry &entry : entriesOf(folder, fileManager)) {
            // Returning leaves both loops at once; a break would end only this folder and go on
            // with the next.
            if (stop.stop_requested())
                return found;
            const std::string fileName = entry.url.lastPathComponent();
            if (pathExtension(fileName) != "app")
                continue;
            // The label is a view into fileName, so the version below takes its own copy before
            // fileName goes out of scope.
            const std::string_view label = withoutExtension(fileName, "app");
            if (!containsIgnoringCase(label, "Android Studio"))
                continue;
            // The outer optional says whether the search was made, the inner one whether it found
            // a folder. A search without a result is therefore not repeated, and none is made when
            // no bundle turns up.
            if (!settings) {
                settings = settingsFolder(homeURL, fileManager);
                settingsSize = *settings ? dirSize(**settings, fileManager) : 0;
            }
            AndroidStudioVersion version;
            version.label = std::string(label);
            version.appURL = entry.url;
            version.prefsURL = *settings;
            // Each bundle carries the full settings size: bundles of 3 GB and 2 GB with 1 GB of
            // settings show 4 GB and 3 GB. Adding up the totals thus counts the shared folder more
            // than once.
            version.totalSize = dirSize(entry.url, fileManager) + settingsSize;
            found.push_back(std::move(version));
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const AndroidStudioVersion &a, const AndroidStudioVersion &b) {
                         // Labels compare byte by byte, so capitals come before small letters.
                         // Equal labels keep the order of the application folders.
                         return a.label < b.label;
                     });
    return found;
}

} // namespace brimvale::DeveloperScanner
