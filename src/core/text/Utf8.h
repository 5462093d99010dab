#pragma once

#include <string>
#include <string_view>

namespace brimvale {

// Bytes read as UTF-8, each maximal invalid subpart replaced by U+FFFD (the replacement
// practice Unicode recommends), so the text is always valid UTF-8. Nothing is trimmed.
std::string repairedUtf8(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 throughout, what a file must be to count as text.
bool isValidUtf8(std::string_view bytes);

// The characters (code points) of bytes read as UTF-8, each maximal invalid subpart counted
// as one U+FFFD, as repairedUtf8 replaces it.
std::u32string codePoints(std::string_view bytes);

} // namespace brimvale
