/*
 * Finds the path spec of a root, whichever of the two path-bearing cases holds it.
 */
#include "core/model/RootSpec.h"

namespace brimvale {

const PathSpec *RootSpec::pathSpec() const
{
    if (const auto *path = std::get_if<Path>(&value))
        return &path->spec;
    if (const auto *glob = std::get_if<Glob>(&value))
        return &glob->spec;
    return nullptr;
}

} // namespace brimvale
