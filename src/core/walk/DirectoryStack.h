#pragma once

#include "core/walk/RawDirectory.h"
#include "core/platform/UniqueFd.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brimvale::platform {

// The folders from the root of a deep walk or removal down to the current one, with their
// entries read in full. Only the deepest few hold their descriptor open, so a tree deeper
// than the open-file limit can be walked; a folder whose descriptor was let go is opened
// again through ".." of the folder below it when the walk climbs back, and is accepted only
// when it is still the very folder that was left (same device and inode).
class DirectoryStack
{
public:
    struct Frame
    {
        // Invalid while let go; always valid for the top frame.
        UniqueFd fd;
        dev_t device = 0;
        ino_t inode = 0;
        RawDirectory entries;
        // The next entry to handle.
        std::size_t next = 0;
        // The length of the folder's path in the caller's path buffer.
        std::size_t pathLength = 0;
    };

    explicit DirectoryStack(std::size_t maxOpen = 32);

    // Takes the open folder `fd` and reads its entries. Returns 0, or an errno when they
    // cannot be read (nothing is pushed then).
    int push(UniqueFd fd, dev_t device, ino_t inode, std::size_t pathLength);
    // Drops the top frame and makes the new top's descriptor usable again. Returns 0, or an
    // errno (ESTALE when the folder above is no longer the one that was entered); the stack
    // is left empty on failure, so the walk ends.
    int pop();

    bool empty() const { return m_depth == 0; }
    // The number of frames: 1 for the root.
    std::size_t depth() const { return m_depth; }
    Frame &top() { return m_frames[m_depth - 1]; }
    Frame &at(std::size_t index) { return m_frames[index]; }

    // The path, relative to the root folder, of the entry `name` of the top frame, for a
    // walk that enters each folder right after taking its entry (so that every frame's
    // entry before `next` is the folder of the frame above it).
    std::string pathBelowRoot(const char *name) const;

private:
    std::vector<Frame> m_frames;
    std::vector<char> m_scratch;
    std::size_t m_depth = 0;
    // Frames below this index have let their descriptor go.
    std::size_t m_lowestOpen = 0;
    std::size_t m_maxOpen;
};

} // namespace brimvale::platform
