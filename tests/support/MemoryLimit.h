#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace brimvale::testing {

// Runs `body` in a forked child whose address space may grow by at most `bytes` beyond
// what it has at the start (RLIMIT_AS), so that a test sees an allocation the limit refuses
// as a failure rather than as memory taken from the machine. Returns what went wrong ("" when
// `body` returned true): a refused allocation, a false answer, a crash. Under a sanitizer,
// whose shadow memory no such limit allows, `body` runs in the child without a limit.
std::string withinAddressSpace(std::size_t bytes, const std::function<bool()> &body);

} // namespace brimvale::testing
