#pragma once

#include "core/text/RawValue.h"

#include <QString>
#include <optional>
#include <string_view>

namespace brimvale {

// The window's sections, in bar order.
enum class NavSection { clean, largeFiles, developer, admin };

template<>
inline constexpr std::array<NavSection, 4> allCases<NavSection>{
    NavSection::clean, NavSection::largeFiles, NavSection::developer, NavSection::admin};

// The raw value is the case name; building from a raw text needs an exact match.
std::string_view rawValue(NavSection section);
template<>
std::optional<NavSection> fromRawValue<NavSection>(std::string_view raw);

// The raw value as a QString.
QString rawText(NavSection section);
QString titleKey(NavSection section);
QString helpKey(NavSection section);
// The pill's symbol name.
QString iconName(NavSection section);

} // namespace brimvale
