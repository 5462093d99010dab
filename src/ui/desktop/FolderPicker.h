#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace brimvale {

// Asks the user for one folder (folders only, one at a time). Tests replace it so that no
// panel ever opens.
class FolderPicker
{
public:
    struct Request
    {
        QString message;
        QString prompt;
        QUrl startFolder;
    };
    // The chosen folder, or nothing when the user declined.
    using Answer = std::function<void(const std::optional<QUrl> &folder)>;

    virtual ~FolderPicker() = default;

    // Answers once, on the main thread, now or later.
    virtual void pickFolder(const Request &request, Answer answer) = 0;
};

} // namespace brimvale
