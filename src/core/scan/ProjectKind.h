#pragma once

#include "core/model/RemovalStrategy.h"
#include "core/text/RawValue.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace brimvale {

// The kind of software project a folder holds, told by its marker files.
enum class ProjectKind { flutter, node, swiftPackage, gradle, xcode, rust, unknown };

template<>
inline constexpr std::array<ProjectKind, 7> allCases<ProjectKind>{
    ProjectKind::flutter, ProjectKind::node, ProjectKind::swiftPackage, ProjectKind::gradle,
    ProjectKind::xcode,   ProjectKind::rust, ProjectKind::unknown};

// The case name.
std::string_view rawValue(ProjectKind kind);

// Exact, case-sensitive.
template<>
std::optional<ProjectKind> fromRawValue<ProjectKind>(std::string_view raw);

using ProjectMarker = std::pair<std::string_view, ProjectKind>;

// The marker files in the order they are tested; none stands for xcode.
const std::array<ProjectMarker, 6> &projectKindMarkers();

// The project's own clean command, for the kinds that have one.
std::optional<VendorCommand> vendorCommand(ProjectKind kind);

} // namespace brimvale
