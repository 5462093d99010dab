/*
 * Reads a folder's entries with getdents64 into two vectors: the names packed end to end, and a
 * small record per name with its offset and d_type. Both read methods clear the previous listing,
 * then loop over kernel buffers and pass each to take to be parsed; they differ in when they stop.
 * On an error, entries already taken stay in place.
 */
#include "core/walk/RawDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <sys/types.h>

namespace brimvale::platform {

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

void RawDirectory::clear()
{
    m_names.clear();
    m_entries.clear();
}

int RawDirectory::readSome(int fd, std::vector<char> &scratch, std::size_t atLeast, bool &ended)
{
    clear();
    ended = false;
    if (scratch.size() < chunkSize)
        scratch.resize(chunkSize);
    // A small part is read with a small buffer: a record takes some 32 bytes.
    const std::size_t buffer = std::clamp<std::size_t>(atLeast * 32, 4096, scratch.size());
    while (m_entries.size() < atLeast) {
        const ssize_t got = ::getdents64(fd, scratch.data(), buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Only a read of 0 bytes sets `ended`: a folder whose last entry completes `atLeast` is
        // not yet reported as ended.
        if (got == 0) {
            ended = true;
            break;
        }
        if (const int error = take(scratch.data(), static_cast<std::size_t>(got),
                                   std::numeric_limits<std::size_t>::max()))
            return error;
    }
    return 0;
}

int RawDirectory::read(int fd, std::vector<char> &scratch, std::size_t maxEntries)
{
    clear();
    if (scratch.size() < chunkSize)
        scratch.resize(chunkSize);
    while (m_entries.size() < maxEntries) {
        const ssize_t got = ::getdents64(fd, scratch.data(), scratch.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        // Each kernel buffer moves the folder's offset past all its records, so those left out
        // beyond `maxEntries` are not seen by a later read of `fd`.
        if (const int error = take(scratch.data(), static_cast<std::size_t>(got), maxEntries))
            return error;
    }
    return 0;
}

int RawDirectory::take(const char *records, std::size_t bytes, std::size_t maxEntries)
{
    // Room for the first buffer at once (a record is at least 24 bytes and holds its name);
    // later buffers grow the vectors geometrically, so a huge folder is not copied per buffer.
    if (m_entries.empty()) {
        m_entries.reserve(bytes / 24);
        m_names.reserve(bytes);
    }
    for (std::size_t pos = 0; pos < bytes && m_entries.size() < maxEntries;) {
        const auto *record = reinterpret_cast<const dirent64 *>(records + pos);
        pos += record->d_reclen;
        if (isDotOrDotDot(record->d_name))
            continue;
        const std::size_t length = std::strlen(record->d_name);
        // Offsets are 32 bits wide, which bounds the name bytes, terminators included.
        if (m_names.size() + length + 1 > 0xffffffffu)
            return EOVERFLOW;
        m_entries.push_back({static_cast<std::uint32_t>(m_names.size()), record->d_type});
        // The terminator is copied too, so name() can return a C string: "a" then "bc" get offsets
        // 0 and 2 and fill 5 bytes.
        m_names.insert(m_names.end(), record->d_name, record->d_name + length + 1);
    }
    return 0;
}

} // namespace brimvale::platform
