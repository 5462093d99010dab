#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

// Every byte but the unreserved characters (letters, digits, "-", "_", ".", "~") and "/"
// written as %XX: plain ASCII that names any bytes exactly, whatever their encoding.
std::string percentEncoded(std::string_view bytes);

// The bytes of a percent-encoded text; nothing for a "%" without two hexadecimal digits or
// a character outside printable ASCII, so that a decoded display text never passes for one.
std::optional<std::string> percentDecoded(std::string_view text);

} // namespace brimvale
