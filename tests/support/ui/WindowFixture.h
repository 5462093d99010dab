#pragma once

#include "support/ui/RecordingUrlOpener.h"
#include "ui/window/HelpCommands.h"
#include "ui/window/RootController.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace brimvale::test {

// What the application hands the window, made in QML for one flavour: the root controller
// and the Help commands, which open pages into a recorder.
class WindowFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool showsAdmin READ showsAdmin WRITE setShowsAdmin NOTIFY built)
    Q_PROPERTY(brimvale::RootController *controller READ controller NOTIFY built)
    Q_PROPERTY(brimvale::HelpCommands *helpCommands READ helpCommands NOTIFY built)
    Q_PROPERTY(QStringList openedUrls READ openedUrls)

public:
    using QObject::QObject;

    bool showsAdmin() const { return m_showsAdmin; }
    void setShowsAdmin(bool showsAdmin) { m_showsAdmin = showsAdmin; }
    RootController *controller() const { return m_controller.get(); }
    HelpCommands *helpCommands() const { return m_helpCommands.get(); }
    QStringList openedUrls() const;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void built();

private:
    bool m_showsAdmin = true;
    RecordingUrlOpener m_opener;
    std::unique_ptr<RootController> m_controller;
    std::unique_ptr<HelpCommands> m_helpCommands;
};

} // namespace brimvale::test
