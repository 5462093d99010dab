// Scans a home folder with the scan engine the way the Clean screen does (every category of
// the catalog, six at a time on a small pool of threads), or runs the ".DS_Store" search
// alone, printing what was found, for timing against du, gdu, find and fdfind.
#include "WorkerOption.h"
#include "core/model/CategoryCatalog.h"
#include "core/files/LocalFileManager.h"
#include "core/scan/ScanEngine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace brimvale;

namespace {

int usage(const char *self)
{
    std::fprintf(stderr,
                 "usage: %s all HOME [THREADS] [--list]   every category, THREADS at once\n"
                 "                                           (default 6); --list: each finding\n"
                 "       %s dsstore HOME                  the .DS_Store search alone\n"
                 "HOME becomes the home folder of the scan (and $HOME). --workers N anywhere:\n"
                 "the threads each walk lists folders on.\n",
                 self, self);
    return 2;
}

// The project folders the Clean screen looks for directly under the home folder.
std::vector<Location> projectRoots(const Location &home)
{
    std::vector<Location> out;
    for (const char *name : {"MyProjects", "Projects", "development", "Developer", "src"}) {
        const Location candidate = home.appending(name, true);
        struct stat st
        {
        };
        if (::stat(candidate.path().c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            out.push_back(candidate);
    }
    return out;
}

void print(const CategoryResult &result, bool listFindings)
{
    std::printf("%s %zu %lld", result.categoryID.rawValue.c_str(), result.findings.size(),
                static_cast<long long>(result.totalBytes()));
    if (result.unavailableReason)
        std::printf(" unavailable: %s", result.unavailableReason->c_str());
    std::printf("\n");
    for (const std::string &warning : result.warnings)
        std::fprintf(stderr, "%s: %s\n", result.categoryID.rawValue.c_str(), warning.c_str());
    if (!listFindings)
        return;
    for (const Finding &finding : result.findings)
        std::printf("%lld %s\n", static_cast<long long>(finding.bytes), finding.url.path().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t workers = takeWorkerOption(argc, argv);
    if (argc < 3)
        return usage(argv[0]);
    ::setenv("HOME", argv[2], 1);
    ::unsetenv("XDG_DATA_HOME");

    const Location home = Location::fromPath(argv[2], true);
    const PathContext context(home, std::nullopt, projectRoots(home));
    const ScanCapabilities capabilities = ScanCapabilities::directDistribution();
    const ScanEngine engine(SafetyPolicy::standard(context, capabilities.allowsAbsoluteRoots),
                            context, capabilities, nullptr,
                            std::make_shared<LocalFileManager>(workers), CategoryCatalog::all());

    if (std::strcmp(argv[1], "dsstore") == 0 && argc == 3) {
        print(engine.scan(*CategoryCatalog::find(CategoryID::dsstore())), true);
        return 0;
    }
    const bool list = argc >= 4 && std::strcmp(argv[argc - 1], "--list") == 0;
    const int rest = argc - (list ? 1 : 0);
    if (std::strcmp(argv[1], "all") != 0 || rest > 4)
        return usage(argv[0]);

    const std::size_t threads = rest == 4 ? std::strtoul(argv[3], nullptr, 10) : 6;
    const std::vector<CleanCategory> &categories = CategoryCatalog::all();
    // One scan run of the Clean screen: its categories share one walk of the home folder.
    const ScanEngine run = engine.sharingWalks(categories);
    std::vector<std::optional<CategoryResult>> results(categories.size());
    std::atomic<std::size_t> next{0};
    {
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < std::max<std::size_t>(threads, 1); ++t) {
            pool.emplace_back([&] {
                for (std::size_t i = next++; i < categories.size(); i = next++)
                    results[i] = run.scan(categories[i]);
            });
        }
    }
    for (const std::optional<CategoryResult> &result : results)
        print(*result, list);
    return 0;
}
