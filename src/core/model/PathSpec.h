#pragma once

#include "core/text/Location.h"
#include "core/text/RawValue.h"

#include <optional>
#include <string>
#include <vector>

namespace brimvale {

// What a path spec is relative to.
enum class PathBase { home, absolute, pickedRoot };

template<>
inline constexpr std::array<PathBase, 3> allCases<PathBase>{PathBase::home, PathBase::absolute,
                                                            PathBase::pickedRoot};

std::string_view rawValue(PathBase base);
template<>
std::optional<PathBase> fromRawValue<PathBase>(std::string_view raw);

// The concrete folders of one scan or clean.
struct PathContext
{
    Location home;
    std::optional<Location> pickedRoot;
    std::vector<Location> projectRoots;

    // Stores the values unchanged.
    PathContext(Location home, std::optional<Location> pickedRoot,
                std::vector<Location> projectRoots);

    // The current user's home folder as the platform reports it. When the platform gives
    // no usable home (not an absolute path), the home is "/", which the safety policy
    // refuses as a root.
    static PathContext current(std::optional<Location> pickedRoot,
                               std::vector<Location> projectRoots);
};

// A path relative to the home folder, the file-system root or the picked folder.
struct PathSpec
{
    PathBase base = PathBase::home;
    // The path below the base; for `absolute`, the whole absolute path.
    std::string relative;

    PathSpec(PathBase base, std::string relative);

    static PathSpec home(std::string relative);
    static PathSpec absolute(std::string path);
    static PathSpec picked(std::string relative);

    // Nothing only for a picked-folder path without a picked folder.
    std::optional<Location> resolve(const PathContext &context) const;

    bool operator==(const PathSpec &) const = default;
};

// How a path spec appends to its base: separators at both ends of `relative` are
// removed; nothing left gives `base` itself; otherwise the path is appended as folder
// components and the result is marked as a folder. Always standardized.
Location appendingRelativePath(const Location &base, std::string_view relative);

} // namespace brimvale

template<>
struct std::hash<brimvale::PathSpec>
{
    std::size_t operator()(const brimvale::PathSpec &spec) const noexcept
    {
        return std::hash<std::string>{}(spec.relative) * 31u + static_cast<std::size_t>(spec.base);
    }
};
