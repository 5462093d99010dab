#pragma once

#include "core/model/PathSpec.h"

#include <variant>

namespace brimvale {

// Where discovery starts.
struct RootSpec
{
    // One folder.
    struct Path
    {
        PathSpec spec;
        bool operator==(const Path &) const = default;
    };
    // The entries of a folder whose names match the last component, which may hold "*".
    struct Glob
    {
        PathSpec spec;
        bool operator==(const Glob &) const = default;
    };
    // The user's Trash folder.
    struct TrashDirectory
    {
        bool operator==(const TrashDirectory &) const = default;
    };
    // The project roots of the path context.
    struct ProjectRoots
    {
        bool operator==(const ProjectRoots &) const = default;
    };

    using Value = std::variant<Path, Glob, TrashDirectory, ProjectRoots>;
    Value value;

    RootSpec(Value v)
        : value(std::move(v))
    { }
    RootSpec(Path v)
        : value(std::move(v))
    { }
    RootSpec(Glob v)
        : value(std::move(v))
    { }
    RootSpec(TrashDirectory v)
        : value(v)
    { }
    RootSpec(ProjectRoots v)
        : value(v)
    { }

    static RootSpec home(std::string relative) { return Path{PathSpec::home(std::move(relative))}; }
    static RootSpec absolute(std::string path) { return Path{PathSpec::absolute(std::move(path))}; }
    static RootSpec trashDirectory() { return TrashDirectory{}; }
    static RootSpec projectRoots() { return ProjectRoots{}; }

    // The path spec of a `path` or `glob` root; nothing for the other cases.
    const PathSpec *pathSpec() const;

    bool operator==(const RootSpec &) const = default;
};

} // namespace brimvale
