#pragma once

#include "ui/desktop/FileRevealer.h"

#include <QStringList>

namespace brimvale::test {

// Records what would be shown in the file manager.
class RecordingFileRevealer final : public FileRevealer
{
public:
    void reveal(const QString &path) override { revealed.append(path); }

    QStringList revealed;
};

} // namespace brimvale::test
