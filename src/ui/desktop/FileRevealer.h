#pragma once

#include <string>

namespace brimvale {

// Shows an item in the file manager. Tests replace it to record what would be shown.
class FileRevealer
{
public:
    virtual ~FileRevealer() = default;
    // The item's absolute path, as the file system names it (any bytes); whether it could be
    // shown is not reported.
    virtual void reveal(const std::string &path) = 0;
};

} // namespace brimvale
