#pragma once

#include "ui/desktop/FolderAccess.h"

#include <QStringList>

namespace brimvale::test {

// Records access starts and stops as "start <path>" and "stop <path>".
class RecordingFolderAccess final : public FolderAccess
{
public:
    bool startAccessing(const QUrl &folder) override
    {
        calls.append(QStringLiteral("start ") + folder.toLocalFile());
        return grants;
    }
    void stopAccessing(const QUrl &folder) override
    {
        calls.append(QStringLiteral("stop ") + folder.toLocalFile());
    }

    QStringList calls;
    bool grants = true;
};

} // namespace brimvale::test
