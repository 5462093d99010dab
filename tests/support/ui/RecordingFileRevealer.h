#pragma once

#include "ui/desktop/FileRevealer.h"

#include <QStringList>
#include <string>
#include <vector>

namespace brimvale::test {

// Records what would be shown in the file manager.
class RecordingFileRevealer final : public FileRevealer
{
public:
    void reveal(const std::string &path) override
    {
        paths.push_back(path);
        revealed.append(QString::fromStdString(path));
    }

    // As given, byte for byte.
    std::vector<std::string> paths;
    // As display texts, for plain names.
    QStringList revealed;
};

} // namespace brimvale::test
