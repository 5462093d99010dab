/*
 * A category id is a thin wrapper around one string, and equality, ordering and hashing all go by
 * that string. It can therefore key both ordered and hashed containers, and an id built from text
 * equals the built-in one with the same text.
 */
#pragma once

#include <compare>
#include <functional>
#include <string>

namespace brimvale {

// A category's identity: the stem of its localization keys and the key under which
// screens keep its result, selection and exclusions.
struct CategoryID
{
    std::string rawValue;

    // Leaves the text empty, which is still a comparable and hashable value.
    CategoryID() = default;
    explicit CategoryID(std::string raw)
        : rawValue(std::move(raw))
    {
    }
    // Implicit, so a literal can stand where an id is expected, while a `std::string` needs an
    // explicit conversion. The pointer must not be null.
    CategoryID(const char *literal)
        : rawValue(literal)
    {
    }

    const std::string &description() const { return rawValue; }

    bool operator==(const CategoryID &) const = default;
    auto operator<=>(const CategoryID &) const = default;

    static const CategoryID &cache();
    static const CategoryID &logs();
    static const CategoryID &trash();
    static const CategoryID &dsstore();
    static const CategoryID &derivedData();
    static const CategoryID &deviceSupport();
    static const CategoryID &xcodeArchives();
    static const CategoryID &simulatorRuntimes();
    static const CategoryID &cocoapods();
    static const CategoryID &androidImages();
    static const CategoryID &androidNDK();
    static const CategoryID &androidStudioOld();
    static const CategoryID &androidEmulator();
    static const CategoryID &gradleCaches();
    static const CategoryID &gradleDists();
    static const CategoryID &konan();
    static const CategoryID &npmCache();
    static const CategoryID &npxCache();
    static const CategoryID &claudeJobs();
    static const CategoryID &buildFolders();
    static const CategoryID &appContainers();
    static const CategoryID &groupContainers();
    static const CategoryID &appSupport();
};

} // namespace brimvale

// Equal ids must hash alike, so a field added to the comparison may join the hash, but nothing
// outside the comparison may.
template<>
struct std::hash<brimvale::CategoryID>
{
    std::size_t operator()(const brimvale::CategoryID &id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue);
    }
};
