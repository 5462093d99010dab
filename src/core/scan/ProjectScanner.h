#pragma once

#include "core/model/BuildFolderNames.h"
#include "core/model/SafetyPolicy.h"
#include "core/platform/FileManager.h"
#include "core/scan/BuildArtifact.h"
#include "core/scan/ProjectKind.h"
#include "core/text/Location.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

// Finds the build and dependency folders of the user's projects, measures them and tells
// the project each belongs to. Reports nothing: what cannot be read counts as empty.
namespace brimvale::ProjectScanner {

// A breadth-first walk below the roots (depth 0) that lists folders down to `maxDepth`, so
// matches are found down to maxDepth + 1. A folder whose name is in `names` is measured
// and never entered; other hidden folders and links are not entered either. With a policy,
// walked folders must pass the scan test and matches all four admission checks as a
// selection that is not explicit; a root that is a link or lies beyond one below its
// allowed root is not walked, and nothing below a root is ever reached through a link.
// Largest first, equal sizes in the order found; a stop request ends the walk and returns
// what was found so far. A match is measured with `measure` when it is given (with the
// folder below which no link is followed), else with FileRemover::footprint. A folder
// that cannot be listed counts as empty and goes to `onError` too.
using FolderMeasure =
    std::function<Footprint(const Location &folder, const std::optional<Location> &anchor)>;
std::vector<BuildArtifact>
findBuildFolders(const std::vector<Location> &roots, const std::set<std::string> &names,
                 std::int64_t maxDepth, const std::optional<SafetyPolicy> &policy,
                 const FileManager &fileManager, std::stop_token stop = {},
                 const FolderMeasure &measure = {}, const WalkErrorHandler &onError = {});

// The nearest folder from the build folder's parent upwards that holds a marker file,
// going no higher than the first root met; the parent when there is none. Looks at the
// file system through the local file manager.
Location projectDirectory(const Location &buildFolder, const std::vector<Location> &roots);

// The kind of the first marker file found in the folder (table order); unknown for none.
ProjectKind detectKind(const Location &of, const FileManager &fileManager);

} // namespace brimvale::ProjectScanner
