/*
 * Keeps the fixed texts of the console targets in one table and links each target to its catalog
 * category. The accessors go through row, which indexes the table by enum value. The raw text is
 * also the category's id, so changing it changes the catalog lookup as well.
 */
#include "core/console/CleanTarget.h"

#include "core/model/CategoryCatalog.h"

#include <cassert>

namespace brimvale {

namespace {

// The views point at string literals, so what the accessors return stays valid for the whole
// program.
struct Row
{
    std::string_view raw;
    std::string_view displayName;
    std::string_view subtitle;
    std::string_view iconName;
};

const Row &row(CleanTarget target)
{
    // Must stay in the enum's order: CleanTarget::trash has the value 2 and picks the third row.
    static constexpr std::array<Row, 4> rows{
        Row{"cache", "Cache", "~/Library/Caches", "archivebox"},
        Row{"logs", "Logs", "~/Library/Logs", "doc.text"},
        Row{"trash", "Trash", "~/.Trash", "trash"},
        Row{"dsstore", ".DS_Store", "~ (recursive search)", "folder.badge.minus"},
    };
    return rows[static_cast<std::size_t>(target)];
}

} // namespace

std::string_view rawValue(CleanTarget target)
{
    return row(target).raw;
}

template<>
std::optional<CleanTarget> fromRawValue<CleanTarget>(std::string_view raw)
{
    return caseWithRawValue<CleanTarget>(raw);
}

std::string_view displayName(CleanTarget target)
{
    return row(target).displayName;
}

std::string_view subtitle(CleanTarget target)
{
    return row(target).subtitle;
}

std::string_view iconName(CleanTarget target)
{
    return row(target).iconName;
}

CategoryID categoryID(CleanTarget target)
{
    return CategoryID(std::string(rawValue(target)));
}

const CleanCategory &category(CleanTarget target)
{
    // The catalog must hold a category for every raw value above; the assert checks this only in
    // builds without NDEBUG.
    const CleanCategory *found = CategoryCatalog::find(categoryID(target));
    assert(found != nullptr);
    return *found;
}

} // namespace brimvale
