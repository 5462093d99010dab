#pragma once

#include "ui/desktop/FolderPicker.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The folder open panel of a screen: hands each request to the screen's view, which shows
// it in a folder dialog and reports how it ended.
class FolderPanel : public QObject, public FolderPicker
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen model")
    Q_PROPERTY(QString message READ message NOTIFY requestChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY requestChanged)
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY requestChanged)
    Q_PROPERTY(bool isPending READ isPending NOTIFY pendingChanged)

public:
    using QObject::QObject;

    // A request made while another one is pending declines the older one first.
    void pickFolder(const Request &request, Answer answer) override;

    QString message() const { return m_request.message; }
    QString prompt() const { return m_request.prompt; }
    QUrl startFolder() const { return m_request.startFolder; }
    bool isPending() const { return static_cast<bool>(m_answer); }

    // The dialog's outcome; without a pending request it does nothing. A folder that is
    // not a local file counts as declined.
    Q_INVOKABLE void accept(const QUrl &folder);
    Q_INVOKABLE void decline();

signals:
    // The texts and the start folder of a new request; sent before requested().
    void requestChanged();
    // The view opens its dialog.
    void requested();
    void pendingChanged();

private:
    void finish(const std::optional<QUrl> &folder);

    Request m_request;
    Answer m_answer;
};

} // namespace brimvale
