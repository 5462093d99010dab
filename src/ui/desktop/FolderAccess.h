#pragma once

#include <QUrl>

namespace brimvale {

// Starts and stops access to a folder the user picked. Where the system knows no such
// grants, starting succeeds for an existing folder and stopping does nothing.
class FolderAccess
{
public:
    virtual ~FolderAccess() = default;
    virtual bool startAccessing(const QUrl &folder) = 0;
    virtual void stopAccessing(const QUrl &folder) = 0;

    // The platform's own: on Linux there is nothing to grant.
    static FolderAccess &platform();
};

} // namespace brimvale
