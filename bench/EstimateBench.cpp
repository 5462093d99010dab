// The Clean screen's figures on the home folder ($HOME), as the app's model gives them, for
// the named categories (raw ids; all the model offers when none is named): each category's
// total, the selection's total, then a clean (with --clean) and its freed and moved-to-Trash
// figures, beside what the home's volume gained.
//
//   brimvale-bench-estimate [--clean] [CATEGORY...]
#include "core/model/CategoryCatalog.h"
#include "ui/clean/CleanerViewModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/statvfs.h>

using namespace brimvale;
using Phase = CleanerViewModel::Phase;

namespace {

// Counts all free blocks of the folder's volume, also those kept for root, in units of f_frsize:
// 1000 blocks of 4096 bytes give 4096000. Gives -1 when statvfs fails.
long long freeBytes(const char *folder)
{
    struct statvfs fs
    {
    };
    if (::statvfs(folder, &fs) != 0)
        return -1;
    return static_cast<long long>(fs.f_bfree) * static_cast<long long>(fs.f_frsize);
}

// Runs an event loop of its own until the model reports the phase or the time is up. The change
// has to come during the wait: a phase reached before the call ends it only with the timer.
bool await(CleanerViewModel &vm, Phase::Kind kind)
{
    QEventLoop loop;
    // With the loop as context object the connection goes when the loop does, so a later phase
    // change cannot reach the references the lambda holds.
    QObject::connect(&vm, &CleanerViewModel::phaseChanged, &loop, [&] {
        if (vm.phase().kind == kind)
            loop.quit();
    });
    // 600000 ms is ten minutes. A timer still pending when the loop is destroyed is dropped with
    // its receiver.
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    // Signal and timer end the loop alike, so the phase itself tells which it was.
    return vm.phase().kind == kind;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool clean = false;
    std::vector<CategoryID> wanted;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--clean") == 0)
            clean = true;
        else
            wanted.emplace_back(std::string(argv[i]));
    }
    CleanerViewModel vm(AppCapabilities::directDistribution());
    // Sets each category on or off, so the model's own starting selection does not count. An id
    // that matches no category selects nothing.
    for (const CleanCategory &category : vm.categories())
        vm.setEnabled(category.id,
                      wanted.empty()
                          || std::find(wanted.begin(), wanted.end(), category.id) != wanted.end());
    vm.scan();
    if (!await(vm, Phase::Kind::scanDone)) {
        std::fprintf(stderr, "the scan did not finish\n");
        return 1;
    }
    for (const auto &[id, result] : vm.results()) {
        if (!result.isEmpty())
            std::printf("%-28s %14lld bytes, %zu findings\n", id.rawValue.c_str(),
                        static_cast<long long>(result.totalBytes()), result.findings.size());
    }
    std::printf("%-28s %14lld bytes\n", "total", static_cast<long long>(vm.totalBytes()));
    std::printf("%-28s %14lld bytes\n", "selected", static_cast<long long>(vm.selectedBytes()));
    if (!clean)
        return 0;
    const char *home = std::getenv("HOME");
    // Read after the scan, right before the clean, to keep other changes on the volume out of the
    // difference.
    const long long before = freeBytes(home);
    vm.clean();
    if (!await(vm, Phase::Kind::cleanDone)) {
        std::fprintf(stderr, "the clean did not finish\n");
        return 1;
    }
    std::printf("%-28s %14lld bytes\n", "freed", static_cast<long long>(vm.phase().freed));
    std::printf("%-28s %14lld bytes\n", "moved to the Trash",
                static_cast<long long>(vm.phase().trashed));
    // Other writers on the volume count here too, so this can differ from the freed figure and
    // even be negative.
    std::printf("%-28s %14lld bytes\n", "volume gained", freeBytes(home) - before);
    for (const QString &line : vm.cleanErrorTexts())
        std::fprintf(stderr, "Error: %s\n", qPrintable(line));
    return 0;
}
