#pragma once

#include "core/console/CleanTarget.h"
#include "core/text/Result.h"

#include <set>
#include <string>
#include <vector>

namespace brimvale::cli {

// What `brimvale-clean [--dry-run] [cache|logs|trash|dsstore]...` was asked to do.
struct CommandLine
{
    // All four when none is named.
    std::set<CleanTarget> targets;
    bool dryRun = false;
    bool help = false;

    bool operator==(const CommandLine &) const = default;
};

// The arguments after the program's name. Fails with a one-line message naming the unknown
// target or option.
Result<CommandLine, std::string> parseCommandLine(const std::vector<std::string> &arguments);

std::string usage();

} // namespace brimvale::cli
