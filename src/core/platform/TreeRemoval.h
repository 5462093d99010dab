#pragma once

#include <string>

namespace brimvale::platform {

// Removes the folder `name` inside the open folder `parent` with everything below it, by
// unlinkat relative to open folder descriptors: a link is removed as itself and never
// followed, a folder swapped for a link meanwhile is removed as that link, and no folder
// on another file system than `parent` is entered. Goes on past what it cannot remove and
// returns the first errno met, or 0.
int removeTree(int parent, const std::string &name);

} // namespace brimvale::platform
