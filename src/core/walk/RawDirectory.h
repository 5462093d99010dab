#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace brimvale::platform {

// The entries of one open folder as the kernel gives them: names and d_type values, in
// file-system order, without "." and "..". Kept compact, since a deep walk holds one per
// level.
class RawDirectory
{
public:
    // Reads the entries of the open folder `fd` from its current offset, at most
    // `maxEntries`. `scratch` is a reusable buffer. Returns 0 or an errno.
    int read(int fd, std::vector<char> &scratch,
             std::size_t maxEntries = std::numeric_limits<std::size_t>::max());
    // Reads on from the folder's current offset, whole kernel buffers (sized for
    // `atLeast`) at a time, until it holds at least `atLeast` entries or the folder ends
    // (`ended`), so that a huge folder can be read a bounded part at a time and the next part
    // read later. Returns 0 or an errno.
    int readSome(int fd, std::vector<char> &scratch, std::size_t atLeast, bool &ended);

    std::size_t size() const { return m_entries.size(); }
    const char *name(std::size_t index) const { return m_names.data() + m_entries[index].offset; }
    // A DT_* value; DT_UNKNOWN when the file system does not say.
    unsigned char type(std::size_t index) const { return m_entries[index].type; }
    void clear();

private:
    // Takes the records of one kernel buffer, up to `maxEntries` in all. Returns 0 or an errno.
    int take(const char *records, std::size_t bytes, std::size_t maxEntries);

    struct Entry
    {
        std::uint32_t offset;
        unsigned char type;
    };
    std::vector<char> m_names;
    std::vector<Entry> m_entries;
};

} // namespace brimvale::platform
