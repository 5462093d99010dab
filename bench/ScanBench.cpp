// Runs the large-file and build-folder scanners over one tree the way the screens and the
// scan engine do, printing what they find, for timing against find and du.
#include "WorkerOption.h"
#include "core/files/LocalFileManager.h"
#include "core/scan/LargeFileScanner.h"
#include "core/scan/ProjectScanner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace brimvale;

namespace {

// Returns the exit status for a wrong call, so that main can return it directly.
int usage(const char *self)
{
    std::fprintf(stderr,
                 "usage: %s large HOME ROOT MINBYTES\n"
                 "       %s projects HOME ROOT [NAME...]\n"
                 "HOME is the home folder the safety policy is built for. --workers N\n"
                 "anywhere: the threads each walk lists folders on.\n",
                 self, self);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t workers = takeWorkerOption(argc, argv);
    if (argc < 4)
        return usage(argv[0]);
    LocalFileManager files(workers);
    const Location home = Location::fromPath(argv[2], true);
    const Location root = Location::fromPath(argv[3], true);
    // ROOT goes in as the one project folder of the context, in the place where the engine's
    // benchmark passes those it found under the home folder.
    const SafetyPolicy policy =
        SafetyPolicy::standard(PathContext(home, std::nullopt, {root}), false);

    // MINBYTES is required: "large" with any other argument count falls through to the usage text
    // at the end.
    if (std::strcmp(argv[1], "large") == 0 && argc == 5) {
        // Plain decimal bytes, read up to the first other character: "1048576" is 1 MiB, but "10M"
        // is 10, and text without leading digits is 0.
        const std::int64_t minBytes = std::strtoll(argv[4], nullptr, 10);
        // The scanner's messages go to stderr, which leaves one finding per line on stdout.
        const std::vector<LargeFileItem> items =
            LargeFileScanner::scan(root, minBytes, policy, files, [](const std::string &line) {
                std::fprintf(stderr, "%s\n", line.c_str());
            });
        for (const LargeFileItem &item : items)
            std::printf("%lld %s\n", static_cast<long long>(item.size), item.url.path().c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "projects") == 0) {
        std::set<std::string> names;
        for (int i = 4; i < argc; ++i)
            names.insert(argv[i]);
        // Names given replace the default set instead of adding to it; repeated ones fall together
        // in the set.
        if (names.empty())
            names = ProjectScanner::defaultBuildFolderNames();
        const std::vector<BuildArtifact> found =
            ProjectScanner::findBuildFolders({root}, names, 6, policy, files);
        // The raw value is copied into a string because %s needs a terminated one; the temporary
        // lives until printf returns.
        for (const BuildArtifact &artifact : found)
            std::printf("%lld %s %s %s\n", static_cast<long long>(artifact.bytes),
                        artifact.url.path().c_str(), std::string(rawValue(artifact.kind)).c_str(),
                        artifact.projectURL.path().c_str());
        return 0;
    }
    return usage(argv[0]);
}
