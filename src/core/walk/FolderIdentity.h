#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace brimvale::platform {

// What tells an open folder from every other, also from one made later in its place with the
// same device and inode (ext4 hands a freed inode out again at once, so `rm -rf a/b; mkdir
// a/b` gives the new folder the old one's number): its birth time, where the file system
// keeps one. Where it keeps none, device and inode are all there is.
struct FolderIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool hasBirthTime = false;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;

    // The identity of the open folder `fd`; nothing when it cannot be looked at.
    static std::optional<FolderIdentity> of(int fd);

    bool operator==(const FolderIdentity &) const = default;
};

} // namespace brimvale::platform
