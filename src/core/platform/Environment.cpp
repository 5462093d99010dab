/*
 * Splits each string of environ at its first '=', so "A=b=c" gives the name "A" and the value
 * "b=c". When a name occurs twice the first stays, since emplace never overwrites.
 */
#include "core/platform/Environment.h"

#include <unistd.h>

namespace brimvale::platform {

std::map<std::string, std::string> processEnvironment()
{
    std::map<std::string, std::string> out;
    for (char **entry = ::environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            out.emplace(text, std::string());
        else
            out.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return out;
}

} // namespace brimvale::platform
