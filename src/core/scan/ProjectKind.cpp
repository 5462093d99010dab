/*
 * Maps project kinds to their names, marker files and clean commands through fixed tables.
 * ProjectScanner::detectKind takes the first marker that exists, so the table's order decides.
 */
#include "core/scan/ProjectKind.h"

namespace brimvale {

std::string_view rawValue(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::flutter:
        return "flutter";
    case ProjectKind::node:
        return "node";
    case ProjectKind::swiftPackage:
        return "swiftPackage";
    case ProjectKind::gradle:
        return "gradle";
    case ProjectKind::xcode:
        return "xcode";
    case ProjectKind::rust:
        return "rust";
    case ProjectKind::unknown:
        return "unknown";
    }
    return {};
}

template<>
std::optional<ProjectKind> fromRawValue<ProjectKind>(std::string_view raw)
{
    return caseWithRawValue<ProjectKind>(raw);
}

const std::array<ProjectMarker, 6> &projectKindMarkers()
{
    // A folder with both pubspec.yaml and build.gradle counts as flutter, since that marker comes
    // first. The array is static, so the returned reference stays valid.
    static constexpr std::array<ProjectMarker, 6> markers{{
        {"pubspec.yaml", ProjectKind::flutter},
        {"package.json", ProjectKind::node},
        {"Package.swift", ProjectKind::swiftPackage},
        {"build.gradle", ProjectKind::gradle},
        {"build.gradle.kts", ProjectKind::gradle},
        {"Cargo.toml", ProjectKind::rust},
    }};
    return markers;
}

std::optional<VendorCommand> vendorCommand(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::flutter:
        return VendorCommand(ToolID::flutter, {"clean"}, std::nullopt, 300);
    case ProjectKind::swiftPackage:
        return VendorCommand(ToolID::swift, {"package", "clean"}, std::nullopt, 300);
    // The other kinds, unknown included, have no command here, so a caller must handle the empty
    // case.
    default:
        return std::nullopt;
    }
}

} // namespace brimvale
