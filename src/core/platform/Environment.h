#pragma once

#include <map>
#include <string>

namespace brimvale::platform {

// The process environment as a map from names to values.
std::map<std::string, std::string> processEnvironment();

} // namespace brimvale::platform
