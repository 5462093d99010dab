/*
 * Flushes the standard streams before std::_Exit, which need not write out buffered output itself.
 */
#include "ui/desktop/EndProcess.h"

#include <cstdio>
#include <cstdlib>

namespace brimvale {

void endProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace brimvale
