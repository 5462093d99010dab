#pragma once

#include <cstddef>

namespace brimvale::platform {

// Fills the buffer from the kernel's random source.
void fillRandom(void *buffer, std::size_t size);

} // namespace brimvale::platform
