#pragma once

#include "core/platform/FileManager.h"
#include "core/platform/UniqueFd.h"
#include "core/text/Location.h"
#include "core/text/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace brimvale::platform {

// The folders from an anchor down to the folder opened last, kept so that the next folder
// near it is opened relative to folders already open: a run of calls on nearby paths (the
// removal of many listed items, a breadth-first search) costs what consecutive paths differ
// by, not their depth, so a chain of any depth is handled in linear time.
//
// The anchor is resolved as usual; every component below it is opened without following a
// link (ELOOP) and without stepping onto another mount (FileError::beyondMountPoint), as the
// path resolver does. Few descriptors stay open: the anchor and the
// deepest few. A folder whose descriptor was let go is reached again through ".." of the
// folder below it and accepted only while it is still the folder that was opened (device
// and inode); otherwise the chain starts again from the anchor. A folder that is moved
// elsewhere while its descriptor is kept is followed there, as a walk would follow it, so a
// chain serves one run and no longer. One thread at a time.
class FolderChain
{
public:
    // With `followsLinks`, components below the anchor are resolved as the kernel resolves
    // them, links followed (for paths that have no anchor; a climb back through a link then
    // finds another folder and starts again from the anchor).
    explicit FolderChain(bool followsLinks = false, std::size_t maxOpen = 32);

    // The folder at the standardized path `folder`, the anchor or a folder below it, opened
    // with O_PATH; the chain keeps the descriptor, which is valid until its next call.
    Result<int, FileError> open(std::string_view folder, const Location &anchor);

    // Forgets `item` and what lies below it, after the item was removed or moved away.
    void forget(const Location &item);

private:
    struct Level
    {
        // The end of the folder's path in m_path.
        std::size_t end = 0;
        // Closed while let go; the identity is kept then.
        UniqueFd fd;
        dev_t device = 0;
        ino_t inode = 0;
    };

    int reset(const Location &anchor);
    void clear();
    // Makes the descriptor of level `index` usable again by climbing from the levels below,
    // letting theirs go (only for cutting them off); false when a folder on the way is no
    // longer the one that was opened.
    bool reach(std::size_t index);
    // Keeps the first `count` levels; false (and nothing changed) when the deepest of them
    // cannot be reached again.
    bool cutTo(std::size_t count);
    // Opens the next component below the deepest level.
    int descend(std::string_view name);

    bool m_followsLinks;
    std::size_t m_maxOpen;
    std::string m_anchor;
    // The path of the deepest level.
    std::string m_path;
    std::vector<Level> m_levels;
    // Levels from here to the deepest hold their descriptors, and so does level 0.
    std::size_t m_lowestOpen = 1;
};

} // namespace brimvale::platform
