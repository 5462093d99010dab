#pragma once

#include "core/walk/WalkPool.h"

#include <cstdlib>
#include <cstring>

// Takes "--workers N" out of the arguments: the threads each walk lists folders on; the
// default of the application when absent.
inline std::size_t takeWorkerOption(int &argc, char **argv)
{
    std::size_t workers = brimvale::platform::defaultWalkWorkers();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--workers") != 0)
            continue;
        workers = std::strtoul(argv[i + 1], nullptr, 10);
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    return workers;
}
