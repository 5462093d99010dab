#pragma once

#include "core/model/DiscoveryStrategy.h"
#include "core/scan/SemanticVersion.h"

#include <optional>
#include <string_view>

// Reads the version out of a versioned folder name.
namespace brimvale::VersionedName {

// prefixed and gluedToPrefix: the name must begin with the text (case-sensitive) and the
// version is parsed from what follows it; trailingVersion: the last dash-separated piece
// (empty pieces dropped) is parsed.
std::optional<SemanticVersion> version(std::string_view of, const VersionPattern &pattern);

} // namespace brimvale::VersionedName
