/*
 * Forms the display texts of a device folder: a readable runtime name and a formatted size.
 */
#include "core/inventory/SimulatorDevice.h"

#include "core/text/ByteCountFormatter.h"

namespace brimvale {

std::string SimulatorDevice::runtimeDisplay() const
{
    std::string_view piece = runtime;
    if (const std::size_t dot = piece.rfind('.'); dot != std::string_view::npos)
        piece.remove_prefix(dot + 1);
    const std::size_t dash = piece.find('-');
    // Gives back the full identifier, not the piece after the last dot: "a.b.Custom" stays
    // "a.b.Custom".
    if (dash == std::string_view::npos)
        return runtime;

    std::string text(piece.substr(0, dash));
    text += ' ';
    for (char c : piece.substr(dash + 1))
        text += c == '-' ? '.' : c;
    return text;
}

std::string SimulatorDevice::formattedSize() const
{
    return formatByteCount(size);
}

} // namespace brimvale
