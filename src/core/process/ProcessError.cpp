/*
 * Renders run errors as one-line text. The overload for RunError visits the variant and passes on
 * to the overload of the case it holds; for a ProcessError a second visit prints the case name,
 * with the payload quoted or formatted by the two helpers.
 */
#include "core/process/ProcessError.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace brimvale {

namespace {

// A text in double quotes with backslash escapes.
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// The shortest decimal form that reads back as the same number, always with a fractional
// part or an exponent: 30.0, 0.5, 1e+16.
std::string shortestDecimal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero needs its own test because it lies below 1e-4. So 0.0001 prints as 0.0001, but 0.00005
    // as 5e-05.
    const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Whole numbers come back without a point: 30 gives "30", which becomes "30.0".
    if (fixed && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string describe(const ProcessError &error)
{
    return std::visit(
        [](const auto &e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            // Each branch reads a member that only its own case has, so the choice must be made at
            // compile time. A case added to the variant needs a branch before the last else, or it
            // prints as "cancelled".
            if constexpr (std::is_same_v<E, ProcessError::NotPermitted>)
                return "notPermitted(BrimvaleCore.SubprocessDenialReason."
                    + std::string(rawValue(e.reason)) + ")";
            else if constexpr (std::is_same_v<E, ProcessError::ExecutableNotFound>)
                return "executableNotFound(BrimvaleCore.ToolID." + std::string(rawValue(e.tool))
                    + ")";
            else if constexpr (std::is_same_v<E, ProcessError::LaunchFailed>)
                return "launchFailed(" + quoted(e.description) + ")";
            else if constexpr (std::is_same_v<E, ProcessError::TimedOut>)
                return "timedOut(" + shortestDecimal(e.seconds) + ")";
            else
                return "cancelled";
        },
        error.value);
}

std::string describe(const TaskCancelled &)
{
    return "TaskCancelled()";
}

std::string describe(const RunError &error)
{
    // Each alternative needs its own overload; one without it would convert back to RunError and
    // recurse without end.
    return std::visit([](const auto &e) { return describe(e); }, error);
}

} // namespace brimvale
