/*
 * Converts the captured bytes to text anew on each call, leaving the stored bytes unchanged.
 */
#include "core/process/ProcessResult.h"

#include "core/text/Utf8.h"

namespace brimvale {

std::string ProcessResult::stdoutText() const
{
    return repairedUtf8(stdout);
}

std::string ProcessResult::stderrText() const
{
    return repairedUtf8(stderr);
}

} // namespace brimvale
