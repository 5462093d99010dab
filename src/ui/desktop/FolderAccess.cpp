/*
 * Provides one shared, stateless access object that grants nothing and merely checks that the URL
 * names an existing local directory.
 */
#include "ui/desktop/FolderAccess.h"

#include <QFileInfo>

namespace brimvale {

namespace {

class LocalFolderAccess final : public FolderAccess
{
public:
    bool startAccessing(const QUrl &folder) override
    {
        // A URL that is not a local file is refused before the disk is looked at.
        return folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir();
    }
    void stopAccessing(const QUrl &) override { }
};

} // namespace

FolderAccess &FolderAccess::platform()
{
    static LocalFolderAccess instance;
    return instance;
}

} // namespace brimvale
