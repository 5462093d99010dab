#pragma once

#include <string_view>

// How deep a property list nests, told from its bytes before a parser builds it: a parser
// that recurses per level (and frees what it built the same way) runs out of stack on a
// crafted document nested a few hundred thousand levels deep.
namespace brimvale::PropertyListDepth {

// Whether no value of the document, XML or binary, lies inside more than `maxDepth` nested
// containers (arrays, dictionaries and sets; a top-level dictionary is at depth 1). False
// also for a binary document whose structure cannot be followed (offsets or references out of
// range, a container that holds itself). Linear in the document's size.
bool isWithin(std::string_view document, int maxDepth);

} // namespace brimvale::PropertyListDepth
