#pragma once

#include "core/inventory/SimDevice.h"
#include "core/inventory/SimulatorRuntime.h"

#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// Reads the simulator tool's JSON listings. Output that is not JSON or not of the expected
// shape reads as an empty list; members that lack what they need are left out.
namespace SimctlParser {

// The runtimes listing ("simctl runtime list -j"), largest sizeBytes first.
std::vector<SimulatorRuntime> parseRuntimes(std::string_view bytes);

// The devices listing ("simctl list devices -j"), group by group, each group's devices in
// their listed order.
std::vector<SimDevice> parseDevices(std::string_view bytes);

// The identifier's last "."-piece up to its first "-", then a blank and the version when
// there is one: "com.apple.CoreSimulator.SimRuntime.iOS-17-2" with "17.2" gives "iOS 17.2".
std::string displayName(std::string_view runtimeIdentifier, std::string_view version);

} // namespace SimctlParser

} // namespace brimvale
