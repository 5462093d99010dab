#pragma once

#include "core/model/ExpandedChild.h"
#include "core/model/Finding.h"
#include "core/model/RemovalStrategy.h"
#include "core/model/SafetyPolicy.h"
#include "core/platform/FileManager.h"

#include <optional>
#include <vector>

namespace brimvale::FindingExpander {

// What lies directly inside a folder finding, largest first: nothing when the finding
// cannot be expanded (a vendor-command category, no longer a folder, a link, a folder the
// policy may not scan or one reached through a link below its root), and a list, possibly
// empty, otherwise. Children are admitted as a removal without explicit selection would
// be, measured without following links, and left out below 1 byte.
std::optional<std::vector<ExpandedChild>> children(const Finding &of,
                                                   const RemovalStrategy &removal,
                                                   const SafetyPolicy &policy,
                                                   const FileManager &fileManager);

} // namespace brimvale::FindingExpander
