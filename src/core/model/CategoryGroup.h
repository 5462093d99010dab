#pragma once

#include "core/text/RawValue.h"

#include <string>

namespace brimvale {

// The display groups, in display order.
enum class CategoryGroup : int {
    system = 0,
    appleDev = 1,
    androidDev = 2,
    toolchains = 3,
    containers = 4,
    projects = 5
};

template<>
inline constexpr std::array<CategoryGroup, 6> allCases<CategoryGroup>{
    CategoryGroup::system,     CategoryGroup::appleDev,   CategoryGroup::androidDev,
    CategoryGroup::toolchains, CategoryGroup::containers, CategoryGroup::projects};

template<>
std::optional<CategoryGroup> fromRawValue<CategoryGroup>(std::int64_t raw);

constexpr int rawValue(CategoryGroup group)
{
    return static_cast<int>(group);
}

// The case name: "system", "appleDev", ...
std::string_view caseName(CategoryGroup group);

// "group." followed by the case name.
std::string localizationKey(CategoryGroup group);

} // namespace brimvale
