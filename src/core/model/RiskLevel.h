#pragma once

#include "core/text/RawValue.h"

#include <string_view>

namespace brimvale {

// How much care removing an item needs; ordered by raw value.
enum class RiskLevel : int { safeAuto = 0, reviewRecommended = 1, userData = 2 };

template<>
inline constexpr std::array<RiskLevel, 3> allCases<RiskLevel>{
    RiskLevel::safeAuto, RiskLevel::reviewRecommended, RiskLevel::userData};

template<>
std::optional<RiskLevel> fromRawValue<RiskLevel>(std::int64_t raw);

constexpr int rawValue(RiskLevel risk)
{
    return static_cast<int>(risk);
}

std::string_view caseName(RiskLevel risk);

// A risk is only ever raised: the greater of the current and the proposed level.
constexpr RiskLevel raised(RiskLevel current, RiskLevel proposed)
{
    return proposed > current ? proposed : current;
}

} // namespace brimvale
