#pragma once

#include <array>
#include <string_view>

namespace brimvale::platform {

// The name endings of folders that the Mac shows as one file (bundles), lower case.
const std::array<std::string_view, 17> &packageExtensions();

// Whether a folder of this name is a package: its name ends in one of the extensions, in
// any letter case, after a stem of at least one character.
bool isPackageName(std::string_view name);

} // namespace brimvale::platform
