#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brimvale {

// Enumerations with raw values specialize these: fromRawValue<E>(raw) gives the case whose
// raw value equals `raw` exactly, or nothing; allCases<E> lists the cases in declaration order.
template<class E>
std::optional<E> fromRawValue(std::int64_t raw);
template<class E>
std::optional<E> fromRawValue(std::string_view raw);

template<class E>
inline constexpr std::array<E, 0> allCases{};

// The case whose text raw value (found by `rawValue(E)`) equals `raw` exactly.
template<class E>
std::optional<E> caseWithRawValue(std::string_view raw)
{
    for (E value : allCases<E>) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace brimvale
