#pragma once

#include "core/model/Footprint.h"
#include "core/model/Uuid.h"
#include "core/scan/ProjectKind.h"
#include "core/text/Location.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

// One build or dependency folder found in a project. Every construction draws a fresh
// identity.
struct BuildArtifact
{
    Uuid id;
    Location url;
    Location projectURL;
    // The last component of projectURL.
    std::string projectName;
    ProjectKind kind = ProjectKind::unknown;
    // The folder's allocated size; at least 1 unless it holds links of files that lie
    // partly elsewhere.
    std::int64_t bytes = 0;
    std::vector<LinkedFile> linkedFiles = {};

    BuildArtifact(Location url, Location projectURL, ProjectKind kind, std::int64_t bytes);
};

} // namespace brimvale
