/*
 * Fills in a found build folder's record; projectURL must stay declared before projectName,
 * because the name is read from it.
 */
#include "core/scan/BuildArtifact.h"

namespace brimvale {

BuildArtifact::BuildArtifact(Location folder, Location project, ProjectKind projectKind,
                             std::int64_t size)
    : id(Uuid::random())
    , url(std::move(folder))
    , projectURL(std::move(project))
    , projectName(projectURL.lastPathComponent())
    , kind(projectKind)
    , bytes(size)
{ }

} // namespace brimvale
