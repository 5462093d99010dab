/*
 * Converts a display group to and from its number and its text forms. Numbers are looked up by
 * position in `allCases`, so that array must list the groups in the order of their enumerator
 * values.
 */
#include "core/model/CategoryGroup.h"

namespace brimvale {

template<>
std::optional<CategoryGroup> fromRawValue<CategoryGroup>(std::int64_t raw)
{
    // Rejecting negatives here keeps the cast below from turning them into huge indexes; 5 gives
    // `projects`, 6 gives nothing.
    if (raw < 0 || raw >= static_cast<std::int64_t>(allCases<CategoryGroup>.size()))
        return std::nullopt;
    return allCases<CategoryGroup>[static_cast<std::size_t>(raw)];
}

std::string_view caseName(CategoryGroup group)
{
    switch (group) {
    case CategoryGroup::system:
        return "system";
    case CategoryGroup::appleDev:
        return "appleDev";
    case CategoryGroup::androidDev:
        return "androidDev";
    case CategoryGroup::toolchains:
        return "toolchains";
    case CategoryGroup::containers:
        return "containers";
    case CategoryGroup::projects:
        return "projects";
    }
    return {};
}

std::string localizationKey(CategoryGroup group)
{
    return "group." + std::string(caseName(group));
}

} // namespace brimvale
