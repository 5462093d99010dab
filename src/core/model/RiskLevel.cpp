/*
 * Converts raw numbers to risk levels and risk levels to their case names.
 */
#include "core/model/RiskLevel.h"

namespace brimvale {

template<>
std::optional<RiskLevel> fromRawValue<RiskLevel>(std::int64_t raw)
{
    if (raw < 0 || raw >= static_cast<std::int64_t>(allCases<RiskLevel>.size()))
        return std::nullopt;
    // The raw value is the index, so allCases must list the levels in raw value order from 0.
    return allCases<RiskLevel>[static_cast<std::size_t>(raw)];
}

std::string_view caseName(RiskLevel risk)
{
    switch (risk) {
    case RiskLevel::safeAuto:
        return "safeAuto";
    case RiskLevel::reviewRecommended:
        return "reviewRecommended";
    case RiskLevel::userData:
        return "userData";
    }
    return {};
}

} // namespace brimvale
