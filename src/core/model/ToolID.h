#pragma once

#include "core/text/RawValue.h"

#include <string_view>

namespace brimvale {

// The external tools the program may run; the raw value is the executable's file name.
enum class ToolID { xcrun, tmutil, flutter, npm, pod, gradle, swift, xcodebuild };

template<>
inline constexpr std::array<ToolID, 8> allCases<ToolID>{
    ToolID::xcrun, ToolID::tmutil, ToolID::flutter, ToolID::npm,
    ToolID::pod,   ToolID::gradle, ToolID::swift,   ToolID::xcodebuild};

std::string_view rawValue(ToolID tool);

// Exact, case-sensitive match of the executable's name.
template<>
std::optional<ToolID> fromRawValue<ToolID>(std::string_view raw);

} // namespace brimvale
