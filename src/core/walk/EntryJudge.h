#pragma once

#include "core/platform/FileManager.h"
#include "core/walk/FolderAccess.h"
#include "core/walk/WalkNode.h"

#include <atomic>
#include <memory>
#include <stop_token>
#include <vector>

namespace brimvale::platform::walking {

// Judges the entries of a folder just read, as the walk's options ask: which are left out
// (hidden), which are looked at, which lie on another mount, which folders are entered and
// with what admission. Makes the nodes of the folders to enter. Holds nothing of its own:
// safe to call from every thread of the walk at once.
class EntryJudge
{
public:
    EntryJudge(const WalkOptions &options, const FolderAccess &access)
        : m_options(options)
        , m_access(access)
    { }

    // The mount the walk keeps to, known once the root is looked at.
    void keepTo(const MountBoundary &boundary) { m_boundary = &boundary; }

    // Judges the entries of `node`, read from the open folder `at`, into `items` (one for
    // each) and `children` (the folders to enter). ECANCELED once the walk ends or is
    // stopped meanwhile, else 0.
    int judge(const std::shared_ptr<WalkNode> &node, int at, std::vector<WalkItem> &items,
              std::vector<std::shared_ptr<WalkNode>> &children, const std::atomic<bool> &ending,
              const std::stop_token &stop) const;

private:
    const WalkOptions &m_options;
    const FolderAccess &m_access;
    const MountBoundary *m_boundary = nullptr;
};

} // namespace brimvale::platform::walking
