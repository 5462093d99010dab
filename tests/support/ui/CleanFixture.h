#pragma once

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FakeCommandRunner.h"
#include "support/TempHome.h"
#include "support/ui/FakeFolderPicker.h"
#include "support/ui/RecordingFileRevealer.h"
#include "support/ui/RecordingFolderAccess.h"
#include "support/ui/RecordingUrlOpener.h"
#include "support/ui/ScriptedFileManager.h"
#include "support/ui/StateShots.h"
#include "ui/clean/CleanerViewModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace brimvale::test {

// A Clean screen model over a temporary home that holds caches, logs, an item in the
// Trash, ".DS_Store" files, a project with build folders, Xcode leftovers and an npm
// cache. Tools are a fake runner that knows no tool until told; free-space readings come
// from a queue; the pauses of a clean run wait for the test when `holdPauses` is set and
// pass at once otherwise; the folder panel, pages and reveals are recorded.
class CleanFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool storeBuild MEMBER m_storeBuild)
    // Files look this many times larger than they are.
    Q_PROPERTY(int scale MEMBER m_scale)
    Q_PROPERTY(bool holdPauses MEMBER m_holdPauses)
    // The model's own folder panel instead of the recorded one.
    Q_PROPERTY(bool realPanel MEMBER m_realPanel)
    Q_PROPERTY(brimvale::CleanerViewModel *vm READ vm NOTIFY built)
    Q_PROPERTY(QStringList revealed READ revealed)
    Q_PROPERTY(QStringList openedUrls READ openedUrls)
    Q_PROPERTY(int panelRequests READ panelRequests)
    Q_PROPERTY(QVariantList pauseDelays READ pauseDelays)

public:
    explicit CleanFixture(QObject *parent = nullptr);
    ~CleanFixture() override;

    CleanerViewModel *vm() const { return m_vm.get(); }
    QStringList revealed() const { return m_revealer.revealed; }
    QStringList openedUrls() const;
    int panelRequests() const { return static_cast<int>(m_picker.requests.size()); }
    QVariantList pauseDelays() const;

    void classBegin() override { }
    void componentComplete() override { build(); }
    // Makes the model; call once, before using it. `services` may change what the model
    // gets before it is made.
    void build(const std::function<void(CleanerViewModel::Services &)> &services = {});

    testing::TempHome &home() { return m_home; }
    testing::FakeCommandRunner &runner() { return *m_runner; }
    ScriptedFileManager &scripted() { return m_scripted; }
    testing::FailingFileManager &failing() { return m_failing; }
    RecordingFolderAccess &folderAccess() { return m_access; }
    FakeFolderPicker &picker() { return m_picker; }
    // The allocated bytes of a file or folder below the home folder, as the model sees them.
    qint64 bytesOf(const QString &homeRelative) const;

    // Readings of available bytes for the next measurements, in turn; nothing is a failed
    // reading. When the queue is empty every reading shows 10^12 bytes.
    void queueReadings(std::vector<std::optional<qint64>> available);
    int readingsTaken() const { return static_cast<int>(m_measured.size()); }
    // The folders whose volumes were measured, in turn.
    const QStringList &measuredFolders() const { return m_measured; }
    int pendingPauses() const { return static_cast<int>(m_pauses.size()); }

    Q_INVOKABLE QString path(const QString &homeRelative) const;
    Q_INVOKABLE bool exists(const QString &homeRelative) const;
    // Removing this item fails with "Permission denied".
    Q_INVOKABLE void failRemoving(const QString &homeRelative);
    // Listing the Trash, or this folder, fails with "Permission denied".
    Q_INVOKABLE void failTrashListing();
    Q_INVOKABLE void failListing(const QString &homeRelative);
    Q_INVOKABLE void holdWalks() { m_scripted.hold(); }
    Q_INVOKABLE void releaseWalks() { m_scripted.release(); }
    // Runs the oldest held pause; false when none is held.
    Q_INVOKABLE bool firePause();
    // null stands for a failed reading.
    Q_INVOKABLE void queueAvailable(const QVariantList &available);
    Q_INVOKABLE void answerPanel(const QString &homeRelative);
    Q_INVOKABLE void declinePanel() { m_picker.answer(std::nullopt); }
    // Enables exactly these categories.
    Q_INVOKABLE void enableOnly(const QStringList &ids);
    // The simulator tool lists one deletable iOS 17.2 runtime that no device uses, by
    // `runtimeID` unless another identifier is given.
    Q_INVOKABLE void offerRuntime(qint64 bytes, const QString &identifier = runtimeID);

    static inline const QString runtimeID = QStringLiteral("4F1D2C3B-9A8E-4B7C-8D6E-5F4A3B2C1D0E");

signals:
    void built();

private:
    Result<VolumeSpace, FileError> nextReading(const Location &folder);

    bool m_storeBuild = false;
    int m_scale = 1;
    bool m_holdPauses = false;
    bool m_realPanel = false;
    testing::TempHome m_home;
    LocalFileManager m_local;
    ScriptedFileManager m_scripted{m_local};
    testing::FailingFileManager m_failing{m_scripted};
    std::shared_ptr<testing::FakeCommandRunner> m_runner;
    RecordingFolderAccess m_access;
    RecordingUrlOpener m_opener;
    RecordingFileRevealer m_revealer;
    FakeFolderPicker m_picker;
    std::deque<std::optional<qint64>> m_readings;
    QStringList m_measured;
    std::deque<std::function<void()>> m_pauses;
    QVariantList m_pauseDelays;
    // Last, so it goes first and its tasks end before what they use.
    std::unique_ptr<CleanerViewModel> m_vm;
};

// Runs `trigger` and waits until the model next enters `kind`, not counting where it is now.
inline bool reaches(CleanerViewModel &vm, CleanerViewModel::Phase::Kind kind,
                    const std::function<void()> &trigger, int timeoutMs = 10000)
{
    bool reached = false;
    const QMetaObject::Connection watch =
        QObject::connect(&vm, &CleanerViewModel::phaseChanged, &vm, [&] {
            if (vm.phase().kind == kind)
                reached = true;
        });
    trigger();
    waitFor([&] { return reached; }, timeoutMs);
    QObject::disconnect(watch);
    return reached;
}

} // namespace brimvale::test
