#pragma once

#include "core/model/CategoryID.h"
#include "core/model/CleanCategory.h"
#include "core/text/RawValue.h"

#include <optional>
#include <string_view>

namespace brimvale {

// The console cleaner's four targets, in their fixed order (also the order of the report).
enum class CleanTarget { cache, logs, trash, dsstore };

template<>
inline constexpr std::array<CleanTarget, 4> allCases<CleanTarget>{
    CleanTarget::cache, CleanTarget::logs, CleanTarget::trash, CleanTarget::dsstore};

std::string_view rawValue(CleanTarget target);
inline std::string_view id(CleanTarget target)
{
    return rawValue(target);
}
template<>
std::optional<CleanTarget> fromRawValue<CleanTarget>(std::string_view raw);

std::string_view displayName(CleanTarget target);
std::string_view subtitle(CleanTarget target);
std::string_view iconName(CleanTarget target);

// The category with the same raw value.
CategoryID categoryID(CleanTarget target);
// That category in the catalog, which holds one for each target.
const CleanCategory &category(CleanTarget target);

} // namespace brimvale
