/*
 * Turns the arguments into targets and a dry-run flag and runs the cleaner with them on the local
 * file system, ending with 2 when they cannot be parsed.
 */
#include "cli/CommandLine.h"
#include "core/console/Cleaner.h"
#include "core/files/LocalFileManager.h"

#include <iostream>

int main(int argc, char **argv)
{
    using namespace brimvale;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Result<cli::CommandLine, std::string> parsed = cli::parseCommandLine(arguments);
    if (!parsed) {
        std::cerr << "brimvale-clean: " << parsed.error() << "\nTry 'brimvale-clean --help'.\n";
        return 2;
    }
    if (parsed.value().help) {
        std::cout << cli::usage();
        return 0;
    }

    LocalFileManager files;
    const Cleaner cleaner(parsed.value().targets, parsed.value().dryRun, files);
    const CleanRunSummary summary = cleaner.run(std::cout, std::cerr);
    // A dry run counts folders held by a mount point as failures, so it can end with 1 too.
    return summary.failureCount == 0 ? 0 : 1;
}
