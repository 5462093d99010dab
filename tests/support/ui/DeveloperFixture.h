#pragma once

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FakeCommandRunner.h"
#include "support/TempHome.h"
#include "support/ui/FakeFolderPicker.h"
#include "support/ui/RecordingFileRevealer.h"
#include "support/ui/RecordingFolderAccess.h"
#include "support/ui/ScriptedFileManager.h"
#include "ui/developer/DeveloperViewModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QThreadPool>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brimvale::test {

// A developer model over a temporary home and a simulator tool that replays what the
// fixture was told: simulator device folders, Android virtual devices and Android Studio
// bundles on disk, runtimes and stale records in the tool's listings, and delete commands
// that succeed unless told otherwise. The folder panel is a fake the test answers, unless
// `realPanel` is set; reveals and folder access are recorded; walks can be held. Sizes on
// disk can be made to look larger than they are.
class DeveloperFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool storeBuild MEMBER m_storeBuild)
    Q_PROPERTY(bool realPanel MEMBER m_realPanel)
    // Without the tool, every run fails as on a machine where it is not installed.
    Q_PROPERTY(bool toolMissing MEMBER m_toolMissing)
    Q_PROPERTY(brimvale::DeveloperViewModel *vm READ vm NOTIFY built)
    Q_PROPERTY(QStringList revealed READ revealed)
    Q_PROPERTY(QStringList accessCalls READ accessCalls)
    Q_PROPERTY(int panelRequests READ panelRequests)

public:
    explicit DeveloperFixture(QObject *parent = nullptr);
    ~DeveloperFixture() override;

    DeveloperViewModel *vm() const { return m_vm.get(); }
    QStringList revealed() const { return m_revealer.revealed; }
    QStringList accessCalls() const { return m_access.calls; }
    int panelRequests() const { return static_cast<int>(m_picker.requests.size()); }
    const QList<FolderPicker::Request> &panelRequestList() const { return m_picker.requests; }
    RecordingFolderAccess &access() { return m_access; }
    testing::FailingFileManager &failing() { return m_failing; }
    ScriptedFileManager &scripted() { return m_scripted; }
    QThreadPool &pool() { return m_pool; }
    const testing::TempHome &home() const { return m_home; }

    void classBegin() override { }
    void componentComplete() override { build(); }
    // Makes the model; call once, after setting the flags.
    void build();

    // The absolute path of a place in the temporary home ("" for the home itself).
    Q_INVOKABLE QString path(const QString &homeRelative) const;

    // A device folder with its record and `kilobytes` of data; returns its UDID. Without a
    // UDID a fresh one is made.
    Q_INVOKABLE QString addSimulator(const QString &name, const QString &runtime, bool booted,
                                     int kilobytes, const QString &udid = QString());
    // A device folder whose record has no UDID: the folder's name stands for it.
    Q_INVOKABLE void addSimulatorWithoutUdid(const QString &folderName, const QString &name,
                                             int kilobytes);
    Q_INVOKABLE void addAVD(const QString &name, const QString &target, int kilobytes);
    Q_INVOKABLE void addStudio(const QString &label, int kilobytes);
    Q_INVOKABLE void addStudioSettings(const QString &folderName, int kilobytes);

    // A runtime of the tool's listing; deletable and used by no device unless told.
    Q_INVOKABLE void addRuntime(const QString &id, const QString &identifier,
                                const QString &version, qint64 sizeBytes,
                                bool usedByDevice = false);
    // A device of the tool's listing whose folder does not exist.
    Q_INVOKABLE void addStaleRecord(const QString &udid, const QString &name);
    // The delete command with these arguments exits with `exitCode` and `stderr`.
    Q_INVOKABLE void failCommand(const QStringList &arguments, int exitCode, const QString &stderr);
    // The command with these arguments cannot start.
    Q_INVOKABLE void failToLaunch(const QStringList &arguments, const QString &description);
    // The listings cannot run: the tool is not found.
    Q_INVOKABLE void failListings();
    // Every run waits this long first.
    Q_INVOKABLE void setToolDelay(int milliseconds);
    // "xcrun <arguments>" of every run so far, in order.
    Q_INVOKABLE QStringList toolCalls() const;
    std::vector<testing::FakeCommandRunner::Call> calls() const;

    Q_INVOKABLE void holdWalks() { m_scripted.hold(); }
    Q_INVOKABLE void releaseWalks() { m_scripted.release(); }
    Q_INVOKABLE void scaleSizes(int factor) { m_scripted.scaleSizes(factor); }
    Q_INVOKABLE void failToTrash(const QString &homeRelative);
    Q_INVOKABLE void failToRemove(const QString &homeRelative);
    Q_INVOKABLE void answerPanel(const QString &homeRelative);
    Q_INVOKABLE void declinePanel() { m_picker.answer(std::nullopt); }
    Q_INVOKABLE bool exists(const QString &homeRelative) const;
    // Whether the item is in the home Trash under its own name.
    Q_INVOKABLE bool inTrash(const QString &name) const;

signals:
    void built();

private:
    std::shared_ptr<const CommandExecuting> runner();

    bool m_storeBuild = false;
    bool m_realPanel = false;
    bool m_toolMissing = false;
    testing::TempHome m_home;
    LocalFileManager m_local;
    ScriptedFileManager m_scripted{m_local};
    testing::FailingFileManager m_failing{m_scripted};
    RecordingFolderAccess m_access;
    RecordingFileRevealer m_revealer;
    FakeFolderPicker m_picker;

    // The tool's configuration; a runner is made from it whenever the model asks for one.
    std::vector<std::string> m_runtimeEntries;
    // Device entries by the runtime identifier the listing groups them under.
    std::map<std::string, std::vector<std::string>> m_deviceGroups;
    std::vector<std::pair<std::vector<std::string>, ProcessResult>> m_failedCommands;
    std::vector<std::pair<std::vector<std::string>, std::string>> m_unlaunchable;
    bool m_listingsFail = false;
    int m_delayMs = 0;
    std::vector<std::shared_ptr<testing::FakeCommandRunner>> m_runners;

    QThreadPool m_pool;
    // Last, so it goes first and its tasks end before what they use.
    std::unique_ptr<DeveloperViewModel> m_vm;
};

} // namespace brimvale::test
