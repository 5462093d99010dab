#pragma once

#include "ui/desktop/FolderPicker.h"

#include <QList>

namespace brimvale::test {

// Records every request and holds its answer until the test gives one.
class FakeFolderPicker final : public FolderPicker
{
public:
    void pickFolder(const Request &request, Answer answer) override
    {
        requests.append(request);
        m_answer = std::move(answer);
    }

    bool isPending() const { return static_cast<bool>(m_answer); }
    // Answers the last request, if one is pending.
    void answer(const std::optional<QUrl> &folder)
    {
        Answer answer = std::move(m_answer);
        m_answer = nullptr;
        if (answer)
            answer(folder);
    }

    QList<Request> requests;

private:
    Answer m_answer;
};

} // namespace brimvale::test
