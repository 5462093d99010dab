/*
 * Translates between the external tools and the names of their executables.
 */
#include "core/model/ToolID.h"

namespace brimvale {

std::string_view rawValue(ToolID tool)
{
    switch (tool) {
    case ToolID::xcrun:
        return "xcrun";
    case ToolID::tmutil:
        return "tmutil";
    case ToolID::flutter:
        return "flutter";
    case ToolID::npm:
        return "npm";
    case ToolID::pod:
        return "pod";
    case ToolID::gradle:
        return "gradle";
    case ToolID::swift:
        return "swift";
    case ToolID::xcodebuild:
        return "xcodebuild";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast, since the
    // switch covers all the tools.
    return {};
}

template<>
std::optional<ToolID> fromRawValue<ToolID>(std::string_view raw)
{
    return caseWithRawValue<ToolID>(raw);
}

} // namespace brimvale
