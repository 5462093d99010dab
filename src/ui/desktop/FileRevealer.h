#pragma once

#include <QString>

namespace brimvale {

// Shows an item in the file manager. Tests replace it to record what would be shown.
class FileRevealer
{
public:
    virtual ~FileRevealer() = default;
    // The item's absolute path; whether it could be shown is not reported.
    virtual void reveal(const QString &path) = 0;
};

} // namespace brimvale
