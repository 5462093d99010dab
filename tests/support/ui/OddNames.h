#pragma once

#include <string>
#include <vector>

namespace brimvale::test {

// File names whose bytes a display text does not keep, or that a line-based reader or a
// shell would take for something else; each with a neighbour (or nothing) whose display
// text is the same or that such a reader would take it for.
struct OddName
{
    const char *label;
    std::string name;
    std::string neighbour;
};

inline const std::vector<OddName> &oddNames()
{
    static const std::vector<OddName> names{
        {"plain", "keep", ""},
        {"a stray byte", "keep\xff", ""},
        {"a stray byte beside another", "keep\xfe", "keep\xff"},
        {"a real replacement character beside a stray byte", "keep\xef\xbf\xbd", "keep\xff"},
        {"a line feed", "keep\nme", "keep"},
        {"a carriage return", "keep\rme", "keep"},
        {"a leading dash", "-keep", ""},
    };
    return names;
}

} // namespace brimvale::test
