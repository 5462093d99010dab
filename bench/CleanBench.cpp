// The console cleaner's run on the home folder ($HOME), as brimvale-clean makes it, with the
// walk of either the file manager (parallel) or the depth-first reference walk, so that the
// cleaner's own memory can be told apart from its walk's.
//
//   brimvale-bench-clean parallel|depth-first [--dry-run] TARGET... [--workers N]
#include "WorkerOption.h"
#include "core/console/Cleaner.h"
#include "core/platform/ForwardingFileManager.h"
#include "core/files/LocalFileManager.h"
#include "support/DepthFirstWalk.h"

#include <cstring>
#include <iostream>
#include <memory>

using namespace brimvale;

namespace {

// Walks one folder at a time on the calling thread; everything else as the file manager does.
class DepthFirstFileManager final : public ForwardingFileManager
{
public:
    explicit DepthFirstFileManager(FileManager &inner)
        : ForwardingFileManager(inner)
    { }
    // Over a session of the file manager, which it keeps.
    explicit DepthFirstFileManager(std::unique_ptr<FileManager> session)
        : ForwardingFileManager(*session)
        , m_session(std::move(session))
    { }

    std::unique_ptr<FileManager> session() const override
    {
        std::unique_ptr<FileManager> kept = inner().session();
        if (!kept)
            return nullptr;
        return std::make_unique<DepthFirstFileManager>(std::move(kept));
    }
    Result<Done, FileError> walk(const Location &root, const WalkOptions &options,
                                 const WalkVisitor &visit, const WalkErrorHandler &onError,
                                 std::stop_token stop,
                                 const std::optional<Location> &anchor) const override
    {
        return testing::depthFirstWalk(root, options, visit, onError, std::move(stop), anchor);
    }

    Result<Done, FileError> removeEmptyFolder(const Location &item,
                                              const std::optional<Location> &anchor) override
    {
        return inner().removeEmptyFolder(item, anchor);
    }

private:
    std::unique_ptr<FileManager> m_session;
};

} // namespace

int main(int argc, char **argv)
{
    const std::size_t workers = takeWorkerOption(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: " << argv[0]
                  << " parallel|depth-first [--dry-run] TARGET... [--workers N]\n";
        return 2;
    }
    bool dryRun = false;
    std::set<CleanTarget> targets;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dry-run") == 0)
            dryRun = true;
        else if (const std::optional<CleanTarget> target = fromRawValue<CleanTarget>(argv[i]))
            targets.insert(*target);
    }
    LocalFileManager files(workers);
    DepthFirstFileManager depthFirst(files);
    FileManager &used =
        std::strcmp(argv[1], "depth-first") == 0 ? static_cast<FileManager &>(depthFirst) : files;
    const CleanRunSummary summary = Cleaner(targets, dryRun, used).run(std::cout, std::cerr);
    return summary.failureCount == 0 ? 0 : 1;
}
