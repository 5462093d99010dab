#pragma once

#include "core/model/ToolID.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"

#include <optional>
#include <string>
#include <vector>

// Where tools are looked for. The user's own search path is never consulted.
namespace brimvale::ToolLocator {

// "/usr/bin", "/bin", "/usr/local/bin", "/opt/homebrew/bin", in this order; joined by ":",
// also the launched tool's search path.
const std::vector<Location> &searchDirectories();

// The first folder's candidate that the file manager reports as an executable file.
std::optional<Location> locate(ToolID tool, const FileManager &fileManager);

// The same search over other folders.
std::optional<Location> locate(ToolID tool, const FileManager &fileManager,
                               const std::vector<Location> &directories);

} // namespace brimvale::ToolLocator
