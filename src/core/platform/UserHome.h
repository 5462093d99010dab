#pragma once

#include <optional>
#include <string>

namespace brimvale::platform {

// The current user's home folder: $HOME when it is an absolute path, else the password
// database's entry for the real user id. Nothing when neither is an absolute path.
std::optional<std::string> userHomePath();

} // namespace brimvale::platform
