#pragma once

#include "core/inventory/AndroidAVD.h"
#include "core/inventory/AndroidStudioVersion.h"
#include "core/inventory/SimulatorDevice.h"
#include "core/inventory/SimulatorRuntime.h"
#include "core/inventory/StaleSimulatorRecord.h"
#include "core/model/SafetyPolicy.h"
#include "core/model/Uuid.h"
#include "core/process/CommandExecuting.h"
#include "core/text/Location.h"
#include "ui/desktop/AppCapabilities.h"
#include "ui/desktop/FolderPanel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

class QThreadPool;

namespace brimvale {

class FileManager;
class FileRevealer;
class FolderAccess;
class FolderPicker;

// The developer screen's model: simulator devices, orphaned simulator runtimes and stale
// simulator records (the Xcode scan), Android virtual devices and Android Studio
// installations (the Android scan), what the user selected among them, and the deletions.
// One scan runs at a time; deletion batches run beside it and nothing cancels them.
class DeveloperViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    // Lists of plain maps, one per item, in the order the scans returned them. Simulators,
    // runtimes and stale records carry a "key": their identity as an item key (ItemKey),
    // by which the rows select and reveal them; "id" and "udid" are for display.
    Q_PROPERTY(QVariantList simulators READ simulatorItems NOTIFY simulatorsChanged)
    Q_PROPERTY(QVariantList avds READ avdItems NOTIFY avdsChanged)
    Q_PROPERTY(QVariantList studioVersions READ studioItems NOTIFY studioVersionsChanged)
    Q_PROPERTY(QVariantList orphanedRuntimes READ runtimeItems NOTIFY orphanedRuntimesChanged)
    Q_PROPERTY(QVariantList staleRecords READ staleItems NOTIFY staleRecordsChanged)
    // The selected identities: item keys for simulators, runtimes and stale records, the
    // text form of the identity for virtual devices.
    Q_PROPERTY(
        QStringList selectedSimulators READ selectedSimulatorIds NOTIFY selectedSimulatorsChanged)
    Q_PROPERTY(QStringList selectedAVDs READ selectedAVDIds NOTIFY selectedAVDsChanged)
    Q_PROPERTY(QStringList selectedRuntimes READ selectedRuntimeIds NOTIFY selectedRuntimesChanged)
    Q_PROPERTY(QStringList selectedStale READ selectedStaleIds NOTIFY selectedStaleChanged)
    // The sums as numbers (exact up to 2^53 bytes) and in the file style of the byte-count
    // formatter.
    Q_PROPERTY(double selectedSimulatorBytes READ selectedSimulatorByteCount NOTIFY
                   selectedSimulatorBytesChanged)
    Q_PROPERTY(double selectedRuntimeBytes READ selectedRuntimeByteCount NOTIFY
                   selectedRuntimeBytesChanged)
    Q_PROPERTY(double selectedAVDBytes READ selectedAVDByteCount NOTIFY selectedAVDBytesChanged)
    Q_PROPERTY(QString selectedSimulatorSize READ selectedSimulatorSize NOTIFY
                   selectedSimulatorBytesChanged)
    Q_PROPERTY(
        QString selectedRuntimeSize READ selectedRuntimeSize NOTIFY selectedRuntimeBytesChanged)
    Q_PROPERTY(QString selectedAVDSize READ selectedAVDSize NOTIFY selectedAVDBytesChanged)
    // "idle", "scanningXcode" or "scanningAndroid".
    Q_PROPERTY(QString scanPhase READ scanPhaseText NOTIFY scanPhaseChanged)
    Q_PROPERTY(QStringList deleteErrors READ deleteErrors NOTIFY deleteErrorsChanged)
    // The folder panel the view shows; unused when another picker was given.
    Q_PROPERTY(brimvale::FolderPanel *folderPanel READ folderPanel CONSTANT)

public:
    enum class ScanPhase { idle, scanningXcode, scanningAndroid };
    Q_ENUM(ScanPhase)

    using RunnerFactory = std::function<std::shared_ptr<const CommandExecuting>()>;

    // What the model works with besides the build's capabilities. Everything referred to
    // must outlive the tasks the model starts, not only the model.
    struct Services
    {
        FileManager &fileManager;
        FolderAccess &folderAccess;
        FileRevealer &revealer;
        // Nothing: the model's own folder panel.
        FolderPicker *picker = nullptr;
        // Called when a scan or a deletion batch starts in a build that may launch tools.
        // Nothing: a ProcessRunner with the process-wide capability of that moment.
        RunnerFactory makeRunner;
        // Nothing: the application's pool.
        QThreadPool *pool = nullptr;
    };

    // The running system's file manager, folder access, file manager window and tools.
    explicit DeveloperViewModel(AppCapabilities capabilities, QObject *parent = nullptr);
    DeveloperViewModel(AppCapabilities capabilities, Services services, QObject *parent = nullptr);
    // A running scan is asked to stop and publishes nothing.
    ~DeveloperViewModel() override;

    const AppCapabilities &capabilities() const { return m_capabilities; }

    const std::vector<SimulatorDevice> &simulators() const { return m_simulators; }
    const std::vector<AndroidAVD> &avds() const { return m_avds; }
    const std::vector<AndroidStudioVersion> &studioVersions() const { return m_studioVersions; }
    const std::vector<SimulatorRuntime> &orphanedRuntimes() const { return m_orphanedRuntimes; }
    const std::vector<StaleSimulatorRecord> &staleRecords() const { return m_staleRecords; }
    const std::set<std::string> &selectedSimulators() const { return m_selectedSimulators; }
    const std::set<Uuid> &selectedAVDs() const { return m_selectedAVDs; }
    const std::set<std::string> &selectedRuntimes() const { return m_selectedRuntimes; }
    const std::set<std::string> &selectedStale() const { return m_selectedStale; }
    ScanPhase scanPhase() const { return m_scanPhase; }
    const QStringList &deleteErrors() const { return m_deleteErrors; }
    FolderPanel *folderPanel() const { return m_panel; }
    // The folders whose access the last published scans started.
    const std::optional<Location> &xcodeScope() const { return m_xcodeScope; }
    const std::optional<Location> &androidScope() const { return m_androidScope; }

    QVariantList simulatorItems() const;
    QVariantList avdItems() const;
    QVariantList studioItems() const;
    QVariantList runtimeItems() const;
    QVariantList staleItems() const;
    QStringList selectedSimulatorIds() const;
    QStringList selectedAVDIds() const;
    QStringList selectedRuntimeIds() const;
    QStringList selectedStaleIds() const;
    QString scanPhaseText() const;

    // Sums over the listed items that are selected, computed on each read.
    qint64 selectedSimulatorBytes() const;
    qint64 selectedRuntimeBytes() const;
    qint64 selectedAVDBytes() const;
    double selectedSimulatorByteCount() const { return double(selectedSimulatorBytes()); }
    double selectedRuntimeByteCount() const { return double(selectedRuntimeBytes()); }
    double selectedAVDByteCount() const { return double(selectedAVDBytes()); }
    QString selectedSimulatorSize() const;
    QString selectedRuntimeSize() const;
    QString selectedAVDSize() const;

    // Asks for a folder first in a build that needs a folder grant; declining changes
    // nothing. The scan itself runs off the main thread.
    Q_INVOKABLE void scanXcode();
    Q_INVOKABLE void scanAndroid();
    // The running scan publishes nothing; the phase is idle at once.
    Q_INVOKABLE void cancelScan();

    // Each flips one identity, given by its item key, in its selection; the identity is not
    // checked against the list, a text that is no key changes nothing.
    Q_INVOKABLE void toggleSimulator(const QString &key);
    Q_INVOKABLE void toggleRuntime(const QString &key);
    Q_INVOKABLE void toggleStaleRecord(const QString &key);
    void toggleAVD(const Uuid &id);
    // By the identity's text form; a text that is no identity changes nothing.
    Q_INVOKABLE void toggleAVD(const QString &id);
    Q_INVOKABLE void selectAllStaleRecords();

    // Start a batch that handles the selected items one after the other and, once done,
    // drops the removed ones from their list, empties that selection and replaces
    // deleteErrors with the batch's lines.
    Q_INVOKABLE void deleteSelectedSimulators();
    Q_INVOKABLE void deleteSelectedRuntimes();
    Q_INVOKABLE void deleteSelectedStaleRecords();
    // Moves the selected virtual devices (folder and ini file) to the Trash before returning.
    Q_INVOKABLE void deleteSelectedAVDs();

    // The screen empties the error lines when their alert is dismissed.
    Q_INVOKABLE void dismissDeleteErrors();

    // Show a listed item in the file manager; an identity no longer listed does nothing.
    Q_INVOKABLE void revealSimulator(const QString &key);
    Q_INVOKABLE void revealAVD(const QString &id);
    Q_INVOKABLE void revealStudio(const QString &id);

    // Whether a text may be handed to the simulator tool as a device or runtime
    // identifier: a UUID in its text form. The tool reads some other words ("all",
    // "unavailable") as whole sets of devices, and leading dashes as options.
    static bool isToolIdentifier(const std::string &text);

signals:
    // A deletion has ended and published its list, selection and errors; `removed` items went.
    void deletionsFinished(int removed);
    void simulatorsChanged();
    void avdsChanged();
    void studioVersionsChanged();
    void orphanedRuntimesChanged();
    void staleRecordsChanged();
    void selectedSimulatorsChanged();
    void selectedAVDsChanged();
    void selectedRuntimesChanged();
    void selectedStaleChanged();
    void selectedSimulatorBytesChanged();
    void selectedRuntimeBytesChanged();
    void selectedAVDBytesChanged();
    void scanPhaseChanged();
    void deleteErrorsChanged();

private:
    enum class BatchKind { simulators, runtimes, staleRecords };

    // One item of a deletion batch.
    struct BatchItem
    {
        std::string key;
        std::string name;
        std::vector<std::string> arguments;
        double timeout = 0;
        // The device folder, for simulators removed without the tool.
        Location url;
        // Set when the item must not reach the tool; the rest of its error line.
        std::optional<std::string> refusal;
    };

    struct XcodeResult
    {
        std::vector<SimulatorDevice> devices;
        std::vector<SimulatorRuntime> runtimes;
        std::vector<StaleSimulatorRecord> stale;
    };
    struct AndroidResult
    {
        std::vector<AndroidAVD> avds;
        std::vector<AndroidStudioVersion> studio;
    };

    void askForScope(const QString &messageKey, const QString &promptKey,
                     const Location &startFolder, std::function<void(const Location &)> then);
    void startXcodeScan(const Location &home, const Location &scope);
    void startAndroidScan(const Location &home, const Location &scope);
    // The scan slot's fresh token, the previous task cancelled.
    std::stop_token takeScanSlot();
    // Stops the access a cancelled scan started; true when the scan may publish.
    bool mayPublish(const std::stop_token &token, const Location &scope, bool accessing);
    void finishXcodeScan(XcodeResult result, const Location &scope, bool accessing);
    void finishAndroidScan(AndroidResult result, const Location &scope, bool accessing);

    std::shared_ptr<const CommandExecuting> makeRunner() const;
    SafetyPolicy deletionPolicy(const std::optional<Location> &scope) const;
    void startBatch(BatchKind kind, std::vector<BatchItem> items,
                    std::shared_ptr<const CommandExecuting> runner,
                    std::optional<SafetyPolicy> policy);
    void finishBatch(BatchKind kind, const std::set<std::string> &done, QStringList lines);

    void setScanPhase(ScanPhase phase);
    void setSimulators(std::vector<SimulatorDevice> devices);
    void setAVDs(std::vector<AndroidAVD> avds);
    void setStudioVersions(std::vector<AndroidStudioVersion> versions);
    void setOrphanedRuntimes(std::vector<SimulatorRuntime> runtimes);
    void setStaleRecords(std::vector<StaleSimulatorRecord> records);
    void clearSelectedSimulators();
    void clearSelectedAVDs();
    void clearSelectedRuntimes();
    void clearSelectedStale();
    void setDeleteErrors(QStringList errors);

    AppCapabilities m_capabilities;
    FileManager &m_files;
    FolderAccess &m_folderAccess;
    FileRevealer &m_revealer;
    RunnerFactory m_makeRunner;
    QThreadPool *m_pool;
    FolderPanel *m_panel;
    FolderPicker &m_picker;

    std::vector<SimulatorDevice> m_simulators;
    std::vector<AndroidAVD> m_avds;
    std::vector<AndroidStudioVersion> m_studioVersions;
    std::vector<SimulatorRuntime> m_orphanedRuntimes;
    std::vector<StaleSimulatorRecord> m_staleRecords;
    std::set<std::string> m_selectedSimulators;
    std::set<Uuid> m_selectedAVDs;
    std::set<std::string> m_selectedRuntimes;
    std::set<std::string> m_selectedStale;
    ScanPhase m_scanPhase = ScanPhase::idle;
    QStringList m_deleteErrors;
    // The scan slot: a scan publishes only while its token has not been stopped.
    std::stop_source m_scanSlot;
    std::optional<Location> m_xcodeScope;
    std::optional<Location> m_androidScope;
};

} // namespace brimvale
