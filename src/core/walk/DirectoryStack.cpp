/*
 * Keeps folder frames in slots that a later push reuses, with m_depth marking how many are live. A
 * window from m_lowestOpen to the top holds the open descriptors: push slides it down, pop slides
 * it back up. A failed climb empties the stack.
 */
#include "core/walk/DirectoryStack.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace brimvale::platform {

DirectoryStack::DirectoryStack(std::size_t maxOpen)
    : m_maxOpen(maxOpen < 2 ? 2 : maxOpen)
{ }

int DirectoryStack::push(UniqueFd fd, dev_t device, ino_t inode, std::size_t pathLength)
{
    if (m_depth == m_frames.size())
        m_frames.emplace_back();
    Frame &frame = m_frames[m_depth];
    if (const int error = frame.entries.read(fd.get(), m_scratch)) {
        frame.entries.clear();
        return error;
    }
    frame.fd = std::move(fd);
    frame.device = device;
    frame.inode = inode;
    frame.next = 0;
    frame.pathLength = pathLength;
    ++m_depth;
    // With a limit of 2, the third push closes frame 0 and moves m_lowestOpen to 1.
    if (m_depth - m_lowestOpen > m_maxOpen) {
        m_frames[m_lowestOpen].fd.reset();
        ++m_lowestOpen;
    }
    return 0;
}

int DirectoryStack::pop()
{
    Frame &child = m_frames[m_depth - 1];
    int error = 0;
    // Only the child is still open here, so the parent must be reached through it before its
    // descriptor closes below.
    if (m_depth >= 2 && m_lowestOpen == m_depth - 1) {
        Frame &parent = m_frames[m_depth - 2];
        UniqueFd reopened(::openat(child.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st
        {
        };
        if (!reopened || ::fstat(reopened.get(), &st) != 0)
            error = errno;
        else if (st.st_dev != parent.device || st.st_ino != parent.inode)
            error = ESTALE;
        else
            parent.fd = std::move(reopened);
        --m_lowestOpen;
    }
    child.fd.reset();
    child.entries.clear();
    --m_depth;
    if (error != 0) {
        for (std::size_t i = 0; i < m_depth; ++i)
            m_frames[i].fd.reset();
        m_depth = 0;
        m_lowestOpen = 0;
    }
    return error;
}

std::string DirectoryStack::pathBelowRoot(const char *name) const
{
    std::string out;
    // The top frame is left out, since its entry is the given name; next has already moved past
    // the entry taken, hence the minus one.
    for (std::size_t i = 0; i + 1 < m_depth; ++i) {
        const Frame &frame = m_frames[i];
        out += frame.entries.name(frame.next - 1);
        out += '/';
    }
    return out + name;
}

} // namespace brimvale::platform
