#pragma once

#include "core/inventory/AndroidAVD.h"
#include "core/inventory/AndroidStudioVersion.h"
#include "core/inventory/SimulatorDevice.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace brimvale {

// What the Developer screen lists from disk: simulator device folders, Android virtual
// devices and Android Studio installations. Reads only; whatever cannot be read is passed
// over. A requested stop ends a scan early between two items.
namespace DeveloperScanner {

// Device records ("device.plist", XML or binary) are read up to this size; real ones hold a
// few kilobytes.
inline constexpr std::size_t maxDeviceRecordBytes = 1024 * 1024;
// A device record nested deeper than this many containers is not parsed (see
// PropertyListDepth): it counts as unreadable.
inline constexpr int maxDeviceRecordDepth = 64;
// Android virtual device ini files are read up to this size.
inline constexpr std::size_t maxIniFileBytes = 1024 * 1024;

// The device folders under `baseURL`, by default the home folder's
// "Library/Developer/CoreSimulator/Devices", largest first.
std::vector<SimulatorDevice> scanSimulators(const std::optional<Location> &baseURL,
                                            const FileManager &fileManager,
                                            std::stop_token stop = {});

// The ini files of ".android/avd" in the home folder that have their ".avd" entry, largest
// first.
std::vector<AndroidAVD> scanAndroidAVDs(const Location &homeURL, const FileManager &fileManager,
                                        std::stop_token stop = {});

// The Android Studio bundles in "/Applications" and the home folder's "Applications", by
// label, each with the settings folder shared by all of them.
std::vector<AndroidStudioVersion> scanAndroidStudio(const Location &homeURL,
                                                    const FileManager &fileManager,
                                                    std::stop_token stop = {});

// The same over other application folders, in the order given.
std::vector<AndroidStudioVersion> scanAndroidStudio(const Location &homeURL,
                                                    const std::vector<Location> &applicationFolders,
                                                    const FileManager &fileManager,
                                                    std::stop_token stop = {});

// What a folder holds on disk, hidden items and package contents included; 0 for a path
// that is not a folder.
std::int64_t dirSize(const Location &folder, const FileManager &fm);

// The value of the first "key = value" line of an ini file whose key is `key` exactly,
// trimmed of blanks and tabs; absent when no line has it or the file is not readable text.
std::optional<std::string> parseINIKey(std::string_view key, const Location &url,
                                       const FileManager &fileManager);

} // namespace DeveloperScanner

} // namespace brimvale
