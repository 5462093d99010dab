/*
 * Keeps at most one unanswered request: pickFolder() stores it and signals the view, and accept()
 * or decline() lead to finish(), which hands over the answer once.
 */
#include "ui/desktop/FolderPanel.h"

namespace brimvale {

void FolderPanel::pickFolder(const Request &request, Answer answer)
{
    if (m_answer)
        finish(std::nullopt);
    // Stored before the signals, so that a slot reading the properties sees the new request.
    m_request = request;
    m_answer = std::move(answer);
    emit requestChanged();
    emit pendingChanged();
    emit requested();
}

void FolderPanel::accept(const QUrl &folder)
{
    if (folder.isLocalFile() && !folder.toLocalFile().isEmpty())
        finish(folder);
    else
        finish(std::nullopt);
}

void FolderPanel::decline()
{
    finish(std::nullopt);
}

void FolderPanel::finish(const std::optional<QUrl> &folder)
{
    if (!m_answer)
        return;
    // Taken out first: the answer may start a scan that asks again.
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    emit pendingChanged();
    answer(folder);
}

} // namespace brimvale
