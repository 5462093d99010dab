#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

// A random 128-bit identifier (version 4).
struct Uuid
{
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();

    // The 8-4-4-4-12 text form, hexadecimal digits in either case; nothing else.
    static std::optional<Uuid> fromString(std::string_view text);

    // The canonical upper-case form with hyphens.
    std::string toString() const;

    bool operator==(const Uuid &) const = default;
    auto operator<=>(const Uuid &) const = default;
};

} // namespace brimvale

template<>
struct std::hash<brimvale::Uuid>
{
    std::size_t operator()(const brimvale::Uuid &id) const noexcept
    {
        std::size_t h = 0;
        for (std::uint8_t b : id.bytes)
            h = h * 131 + b;
        return h;
    }
};
