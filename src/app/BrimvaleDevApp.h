#pragma once

namespace brimvale {

// The application: declares that the host lets it launch tools, then opens its one window
// around the root view. `--screenshot PATH` (with `--section NAME` and `--popover`) draws
// the window offscreen into a PNG and quits instead. Quitting ends the process at once.
class BrimvaleDevApp
{
public:
    BrimvaleDevApp();

    int run(int argc, char **argv);
};

} // namespace brimvale
