#pragma once

#include "core/model/RootSpec.h"

#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace brimvale {

// How the versioned-tail strategy reads a version out of a folder name.
struct VersionPattern
{
    // The version follows the text (for example "gradle-8.5").
    struct Prefixed
    {
        std::string text;
        bool operator==(const Prefixed &) const = default;
    };
    // The version is the name's trailing version.
    struct TrailingVersion
    {
        bool operator==(const TrailingVersion &) const = default;
    };
    // The version is glued to the text (for example "AndroidStudio2023.1").
    struct GluedToPrefix
    {
        std::string text;
        bool operator==(const GluedToPrefix &) const = default;
    };

    std::variant<Prefixed, TrailingVersion, GluedToPrefix> value;

    static VersionPattern prefixed(std::string text) { return {Prefixed{std::move(text)}}; }
    static VersionPattern trailingVersion() { return {TrailingVersion{}}; }
    static VersionPattern gluedToPrefix(std::string text)
    {
        return {GluedToPrefix{std::move(text)}};
    }

    bool operator==(const VersionPattern &) const = default;
};

// Which versions the versioned-tail strategy leaves alone.
struct KeepPolicy
{
    struct KeepLatest
    {
        std::int64_t count = 0;
        bool operator==(const KeepLatest &) const = default;
    };
    struct KeepInUse
    {
        bool operator==(const KeepInUse &) const = default;
    };

    std::variant<KeepLatest, KeepInUse> value;

    static KeepPolicy keepLatest(std::int64_t count) { return {KeepLatest{count}}; }
    static KeepPolicy keepInUse() { return {KeepInUse{}}; }

    bool operator==(const KeepPolicy &) const = default;
};

// How a category finds its candidates; the scan engine interprets it.
struct DiscoveryStrategy
{
    struct DirectoryContents
    {
        std::vector<RootSpec> roots;
        std::int64_t depth = 1;
    };
    struct WholeDirectory
    {
        std::vector<RootSpec> roots;
    };
    struct FileNameMatch
    {
        std::vector<RootSpec> roots;
        std::string name;
        std::int64_t maxDepth = 0;
    };
    struct BfsSized
    {
        std::vector<RootSpec> roots;
        std::int64_t maxDepth = 0;
        // A fraction of the start-up volume's used space.
        double minFraction = 0;
    };
    struct VersionedTail
    {
        std::vector<RootSpec> roots;
        VersionPattern pattern;
        KeepPolicy keep;
    };
    struct BuildFolders
    {
        std::set<std::string> names;
        std::int64_t maxDepth = 0;
    };
    struct SimulatorRuntimes
    {
    };

    using Value = std::variant<DirectoryContents, WholeDirectory, FileNameMatch, BfsSized,
                               VersionedTail, BuildFolders, SimulatorRuntimes>;
    Value value;

    template<class Case>
    requires std::is_constructible_v<Value, Case> DiscoveryStrategy(Case c)
        : value(std::move(c))
    { }

    // The payload's roots; the project roots for build folders; the absolute folder
    // "/Library/Developer/CoreSimulator" for simulator runtimes.
    std::vector<RootSpec> roots() const;
    bool requiresProcess() const { return std::holds_alternative<SimulatorRuntimes>(value); }
};

} // namespace brimvale
