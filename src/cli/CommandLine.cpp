/*
 * Turns the console cleaner's arguments into a CommandLine and holds the help text. The arguments
 * are read once from left to right, and the first unknown one ends the parse with a message, even
 * if --help stands elsewhere. Targets collect in a set, so repeats and order make no difference.
 */
#include "cli/CommandLine.h"

namespace brimvale::cli {

Result<CommandLine, std::string> parseCommandLine(const std::vector<std::string> &arguments)
{
    using Parsed = Result<CommandLine, std::string>;
    CommandLine line;
    for (const std::string &argument : arguments) {
        if (argument == "--dry-run") {
            line.dryRun = true;
        } else if (argument == "--help") {
            line.help = true;
        } else if (!argument.empty() && argument.front() == '-') {
            // Known options were matched above, so whatever else starts with '-' is reported as an
            // option, not as a target. An empty argument has no first character to test and goes
            // on to the target lookup.
            return Parsed::failure("unknown option '" + argument + "'");
        } else if (const std::optional<CleanTarget> target = fromRawValue<CleanTarget>(argument)) {
            line.targets.insert(*target);
        } else {
            return Parsed::failure("unknown target '" + argument
                                   + "' (expected cache, logs, trash or dsstore)");
        }
    }
    // Filled in only after the loop, when it is certain that no target was named: `--dry-run`
    // alone previews all four.
    if (line.targets.empty())
        line.targets.insert(allCases<CleanTarget>.begin(), allCases<CleanTarget>.end());
    return Parsed::success(std::move(line));
}

std::string usage()
{
    return "Usage: brimvale-clean [--dry-run] [cache|logs|trash|dsstore]...\n"
           "Removes the contents of the user's caches, logs and Trash folders and the .DS_Store\n"
           "files below the home folder; all four when no target is named.\n"
           "\n"
           "  cache      ~/Library/Caches\n"
           "  logs       ~/Library/Logs\n"
           "  trash      the Trash\n"
           "  dsstore    .DS_Store files anywhere below the home folder\n"
           "\n"
           "  --dry-run  report what would be removed and remove nothing\n"
           "  --help     show this help\n"
           "\n"
           "Exit status: 0 when nothing failed, 1 when a removal failed, 2 for a usage error.\n";
}

} // namespace brimvale::cli
