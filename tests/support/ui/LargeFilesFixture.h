#pragma once

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/TempHome.h"
#include "support/ui/FakeFolderPicker.h"
#include "support/ui/RecordingFileRevealer.h"
#include "support/ui/RecordingFolderAccess.h"
#include "support/ui/ScriptedFileManager.h"
#include "ui/largefiles/LargeFilesViewModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace brimvale::test {

// A large-file model over a temporary home that holds a few sample files, which look a
// hundred thousand times larger than they are. The folder panel is a fake the test answers,
// unless `realPanel` is set; reveals are recorded; walks can be held.
class LargeFilesFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool storeBuild MEMBER m_storeBuild)
    Q_PROPERTY(bool realPanel MEMBER m_realPanel)
    Q_PROPERTY(brimvale::LargeFilesViewModel *vm READ vm NOTIFY built)
    Q_PROPERTY(QStringList revealed READ revealed)
    Q_PROPERTY(int panelRequests READ panelRequests)

public:
    explicit LargeFilesFixture(QObject *parent = nullptr);
    ~LargeFilesFixture() override;

    LargeFilesViewModel *vm() const { return m_vm.get(); }
    QStringList revealed() const { return m_revealer.revealed; }
    int panelRequests() const { return static_cast<int>(m_picker.requests.size()); }

    void classBegin() override { }
    void componentComplete() override { build(); }
    // Makes the model; call once, before using it.
    void build();

    // The absolute path of a place in the temporary home.
    Q_INVOKABLE QString path(const QString &homeRelative) const;
    Q_INVOKABLE void holdWalks() { m_scripted.hold(); }
    Q_INVOKABLE void releaseWalks() { m_scripted.release(); }
    Q_INVOKABLE void failFoldersNamed(const QString &name);
    // Moving this file to the Trash fails with "Permission denied".
    Q_INVOKABLE void failToTrash(const QString &homeRelative);
    Q_INVOKABLE void answerPanel(const QString &homeRelative);
    Q_INVOKABLE void declinePanel() { m_picker.answer(std::nullopt); }

signals:
    void built();

private:
    bool m_storeBuild = false;
    bool m_realPanel = false;
    testing::TempHome m_home;
    LocalFileManager m_local;
    ScriptedFileManager m_scripted{m_local};
    testing::FailingFileManager m_failing{m_scripted};
    RecordingFolderAccess m_access;
    RecordingFileRevealer m_revealer;
    FakeFolderPicker m_picker;
    // Last, so it goes first and its walks end before what they use.
    std::unique_ptr<LargeFilesViewModel> m_vm;
};

} // namespace brimvale::test
