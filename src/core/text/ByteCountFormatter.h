#pragma once

#include <cstdint>
#include <string>

namespace brimvale {

// A byte count as the Mac's file-style byte-count formatter shows it, in decimal units
// (1 KB = 1000 bytes): "Zero KB", "1 byte", "999 bytes", "1 KB", "1.2 MB", "12.35 GB".
// Kilobytes show no fraction, megabytes one digit, larger units two; trailing zeros are
// dropped, halves round to even, and a figure that rounds up to 1000 moves to the next unit.
std::string formatByteCount(std::int64_t bytes);

} // namespace brimvale
