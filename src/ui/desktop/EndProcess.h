#pragma once

namespace brimvale {

// Ends the process at once with `status`: no destructor runs and nothing waits for the
// work still running on the application's pool (a tool, an administrator command), which
// ends with the process. Only the standard streams are flushed.
[[noreturn]] void endProcess(int status);

} // namespace brimvale
