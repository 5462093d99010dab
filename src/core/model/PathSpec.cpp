/*
 * Turns declarative path specs into concrete locations. A `PathContext` supplies the home and
 * picked folders, and `resolve` picks one by the spec's base and hands the joining to
 * `appendingRelativePath`. Absolute specs bypass the context entirely.
 */
#include "core/model/PathSpec.h"

#include "core/platform/UserHome.h"

namespace brimvale {

std::string_view rawValue(PathBase base)
{
    switch (base) {
    case PathBase::home:
        return "home";
    case PathBase::absolute:
        return "absolute";
    case PathBase::pickedRoot:
        return "pickedRoot";
    }
    return {};
}

template<>
std::optional<PathBase> fromRawValue<PathBase>(std::string_view raw)
{
    return caseWithRawValue<PathBase>(raw);
}

PathContext::PathContext(Location homeFolder, std::optional<Location> picked,
                         std::vector<Location> roots)
    : home(std::move(homeFolder))
    , pickedRoot(std::move(picked))
    , projectRoots(std::move(roots))
{ }

PathContext PathContext::current(std::optional<Location> pickedRoot,
                                 std::vector<Location> projectRoots)
{
    const std::optional<std::string> homePath = platform::userHomePath();
    // A missing home path falls back to a default location instead of failing, so callers always
    // get a context.
    Location home = homePath ? Location::fromPath(*homePath, true) : Location();
    return PathContext(std::move(home), std::move(pickedRoot), std::move(projectRoots));
}

PathSpec::PathSpec(PathBase pathBase, std::string relativePath)
    : base(pathBase)
    , relative(std::move(relativePath))
{ }

PathSpec PathSpec::home(std::string relative)
{
    return PathSpec(PathBase::home, std::move(relative));
}

PathSpec PathSpec::absolute(std::string path)
{
    return PathSpec(PathBase::absolute, std::move(path));
}

PathSpec PathSpec::picked(std::string relative)
{
    return PathSpec(PathBase::pickedRoot, std::move(relative));
}

Location appendingRelativePath(const Location &base, std::string_view relative)
{
    // Only the outer separators are trimmed: for "//a/b/", `first` is 2 and `last` is 4, so the
    // three characters "a/b" are appended. An empty or all-separator text finds no first character
    // and returns the base.
    std::size_t first = relative.find_first_not_of('/');
    if (first == std::string_view::npos)
        return base;
    std::size_t last = relative.find_last_not_of('/');
    return base.appending(relative.substr(first, last - first + 1), true);
}

std::optional<Location> PathSpec::resolve(const PathContext &context) const
{
    switch (base) {
    case PathBase::home:
        return appendingRelativePath(context.home, relative);
    case PathBase::absolute:
        // Here the trailing separator decides the folder flag, unlike the other bases, which mark
        // an appended path as a folder regardless. The emptiness test must come first because
        // `back()` is undefined on an empty string.
        return Location::fromPath(relative, !relative.empty() && relative.back() == '/');
    case PathBase::pickedRoot:
        if (!context.pickedRoot)
            return std::nullopt;
        return appendingRelativePath(*context.pickedRoot, relative);
    }
    // Reached only if `base` holds a value outside the enumerators.
    return std::nullopt;
}

} // namespace brimvale
