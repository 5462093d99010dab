/*
 * Fills a buffer with kernel random bytes, retrying interrupted calls and ending the process on
 * any other error, so callers have no failure to handle.
 */
#include "core/platform/Random.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>

namespace brimvale::platform {

void fillRandom(void *buffer, std::size_t size)
{
    auto *out = static_cast<unsigned char *>(buffer);
    while (size > 0) {
        ssize_t got = ::getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Without a random source no identity is trustworthy.
            std::abort();
        }
        // getrandom may deliver fewer bytes than asked.
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

} // namespace brimvale::platform
