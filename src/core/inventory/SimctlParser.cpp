/*
 * Turns the simulator tool's JSON text into runtime and device values, with malformed input giving
 * fewer entries, not an exception. Both parse functions go through parsed(), check the shape of
 * each level and read the members with text(), flag() and integer(). Those readers give nullopt
 * for a missing member or an unsuitable type, so the fallback is chosen at the call. Only two
 * members have no fallback: an entry without a runtimeIdentifier or udid string is dropped.
 */
#include "core/inventory/SimctlParser.h"

#include "core/text/DateText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace brimvale::SimctlParser {

namespace {

using nlohmann::json;

json parsed(std::string_view bytes)
{
    // No exceptions: a document that does not parse comes back discarded.
    return json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

// Gives a pointer into `object`, valid only while that value lives and is not changed.
const json *member(const json &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> text(const json &object, const char *key)
{
    const json *value = member(object, key);
    // An explicit JSON null is no string either, so it takes the same fallback as a missing
    // member.
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

// A Boolean, or a number that is exactly 0 or 1.
std::optional<bool> flag(const json &object, const char *key)
{
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        return number == 0 || number == 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        return number == 0 || number == 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    return std::nullopt;
}

// Any number as a signed 64-bit integer: fractions truncated toward zero, figures beyond
// the range clamped to its ends; a Boolean reads as 0 or 1.
std::optional<std::int64_t> integer(const json &object, const char *key)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    const json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    // is_number_integer() is true for unsigned values as well, so this test has to come first:
    // 18446744073709551615 would otherwise be read as -1 instead of being clamped.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(largest) ? largest
                                                            : static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    // A whole number too large for 64 bits also arrives here, because the JSON library then stores
    // it as a double.
    if (value->is_number_float()) {
        const double number = std::trunc(value->get<double>());
        // NaN compares false with both limits below and would reach the cast, which is undefined
        // for it.
        if (std::isnan(number))
            return 0;
        // 2^63 is exact as a double; every double below it converts without overflow.
        if (number >= 9223372036854775808.0)
            return largest;
        if (number <= -9223372036854775808.0)
            return smallest;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

} // namespace

std::vector<SimulatorRuntime> parseRuntimes(std::string_view bytes)
{
    std::vector<SimulatorRuntime> runtimes;
    const json document = parsed(bytes);
    if (document.is_discarded() || !document.is_object())
        return runtimes;

    for (const auto &[key, value] : document.items()) {
        if (!value.is_object())
            continue;
        // SimulatorInventory matches devices to runtimes by this text, so an entry without it is
        // skipped rather than given a substitute.
        std::optional<std::string> runtimeIdentifier = text(value, "runtimeIdentifier");
        if (!runtimeIdentifier)
            continue;
        SimulatorRuntime runtime;
        runtime.id = text(value, "identifier").value_or(key);
        runtime.runtimeIdentifier = std::move(*runtimeIdentifier);
        runtime.version = text(value, "version").value_or(std::string());
        runtime.build = text(value, "build").value_or(std::string());
        // Reads the two fields set above and must follow them; the local optional's text has
        // already been moved away.
        runtime.name = displayName(runtime.runtimeIdentifier, runtime.version);
        // A missing size counts as 0 and so sorts behind every positive one.
        runtime.sizeBytes = integer(value, "sizeBytes").value_or(0);
        // Without a usable flag the runtime counts as not deletable, which keeps it out of
        // orphanedRuntimes().
        runtime.isDeletable = flag(value, "deletable").value_or(false);
        if (const std::optional<std::string> lastUsed = text(value, "lastUsedAt"))
            runtime.lastUsedAt = parseInternetDateTime(*lastUsed);
        runtime.mountPath = text(value, "mountPath");
        runtimes.push_back(std::move(runtime));
    }
    // The JSON library walks an object in key order, and the stable sort keeps that order among
    // runtimes of equal size.
    std::stable_sort(runtimes.begin(), runtimes.end(),
                     [](const SimulatorRuntime &a, const SimulatorRuntime &b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    return runtimes;
}

std::vector<SimDevice> parseDevices(std::string_view bytes)
{
    std::vector<SimDevice> devices;
    const json document = parsed(bytes);
    if (document.is_discarded() || !document.is_object())
        return devices;
    const json *groups = member(document, "devices");
    if (!groups || !groups->is_object())
        return devices;

    for (const auto &[runtimeIdentifier, group] : groups->items()) {
        // One element that is not an object drops the whole group, its well-formed devices
        // included. An empty array passes the test and adds nothing.
        if (!group.is_array() || !std::all_of(group.begin(), group.end(), [](const json &element) {
                return element.is_object();
            }))
            continue;
        for (const json &entry : group) {
            std::optional<std::string> udid = text(entry, "udid");
            if (!udid)
                continue;
            SimDevice device;
            // The name may copy the udid, so it has to be set before the udid is moved out on the
            // next line.
            device.name = text(entry, "name").value_or(*udid);
            device.udid = std::move(*udid);
            device.state = text(entry, "state").value_or("Unknown");
            device.isAvailable = flag(entry, "isAvailable").value_or(true);
            device.runtimeIdentifier = runtimeIdentifier;
            device.dataPath = text(entry, "dataPath");
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

std::string displayName(std::string_view runtimeIdentifier, std::string_view version)
{
    std::string_view piece = runtimeIdentifier;
    if (const std::size_t dot = piece.rfind('.'); dot != std::string_view::npos)
        piece.remove_prefix(dot + 1);
    // Without a "-" find() gives npos and substr() keeps the whole piece: "a.b.watchOS" with an
    // empty version gives "watchOS".
    piece = piece.substr(0, piece.find('-'));

    std::string name(piece);
    if (!version.empty()) {
        name += ' ';
        name += version;
    }
    return name;
}

} // namespace brimvale::SimctlParser
