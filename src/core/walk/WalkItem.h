#pragma once

#include "core/platform/FileManager.h"

#include <cstdint>

namespace brimvale::platform::walking {

// What the listing learnt of one entry of a folder.
struct WalkItem
{
    std::int64_t allocatedSize = 0;
    // The entry could not be looked at: reported as unreadable in its place.
    int error = 0;
    // The folder's node when it is to be entered.
    std::int32_t child = -1;
    unsigned admission = 0;
    FileType type = FileType::other;
    bool lookedAt = false;
    bool isPackage = false;
    bool hidden = false;
    // On another mount than the root: never visited nor entered.
    bool mountPoint = false;
    std::uint32_t linkCount = 1;
    FileIdentity identity;
};

} // namespace brimvale::platform::walking
