#pragma once

#include "core/platform/UniqueFd.h"
#include "core/walk/DescriptorBudget.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace brimvale::platform::walking {

// One open folder of a walk, closed when the last thread that uses it lets go; counted in
// the walk's own count and in the budget of all walks while it is open.
struct FolderDescriptor
{
    FolderDescriptor(int descriptor, std::atomic<std::size_t> &openCount)
        : fd(descriptor)
        , open(openCount)
    {
        open.fetch_add(1);
        DescriptorBudget::took();
    }
    ~FolderDescriptor()
    {
        // Closed before those waiting for a descriptor are woken, or their next try fails too.
        fd.reset();
        open.fetch_sub(1);
        DescriptorBudget::letGo();
    }
    FolderDescriptor(const FolderDescriptor &) = delete;
    FolderDescriptor &operator=(const FolderDescriptor &) = delete;

    UniqueFd fd;
    std::atomic<std::size_t> &open;
};

using SharedFd = std::shared_ptr<FolderDescriptor>;

} // namespace brimvale::platform::walking
