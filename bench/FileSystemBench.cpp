// Measures or removes one tree the way the cleaner does, for timing against du and rm.
#include "WorkerOption.h"
#include "core/files/LocalFileManager.h"
#include "core/removal/FileRemover.h"

#include <cstdio>
#include <cstring>

using namespace brimvale;

int main(int argc, char **argv)
{
    // Taken out first, so that the count below sees only mode and path: "measure /x --workers 4"
    // comes in as argc 5 and leaves as 3.
    const std::size_t workers = takeWorkerOption(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s measure|remove|clean PATH [--workers N]\n", argv[0]);
        return 2;
    }
    LocalFileManager files(workers);
    const Location root = Location::fromPath(argv[2], true);

    if (std::strcmp(argv[1], "measure") == 0) {
        std::printf("%lld\n", static_cast<long long>(FileRemover::allocatedSize(root, files)));
        return 0;
    }
    if (std::strcmp(argv[1], "remove") == 0) {
        // The bare removal, without measuring first, is what compares with rm.
        const Result<Done, FileError> removed = files.removeItem(root);
        if (!removed) {
            std::fprintf(stderr, "%s: %s\n", argv[2], removed.error().description.c_str());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "clean") == 0) {
        // Measure and delete, as a clean run does.
        const RemovalResult result = FileRemover::remove(
            {root}, false, RemovalStrategy::deleteImmediately(), std::nullopt, false, files);
        // Errors do not hide the figure: what was freed is still printed when part of the tree
        // stayed, and the exit status 1 tells of the rest.
        for (const std::string &line : result.errors)
            std::fprintf(stderr, "%s\n", line.c_str());
        std::printf("%lld\n", static_cast<long long>(result.freedBytes));
        return result.errors.empty() ? 0 : 1;
    }
    // Status 2 stands for a wrong call, as above; 1 is kept for a removal that failed.
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
