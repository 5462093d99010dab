#pragma once

#include "core/inventory/SnapshotReport.h"
#include "core/model/CategoryResult.h"
#include "core/model/CleanCategory.h"
#include "core/model/ExpandedChild.h"
#include "core/model/RemovalPlan.h"
#include "core/model/RemovalPlanner.h"
#include "core/model/SafetyPolicy.h"
#include "core/model/Uuid.h"
#include "core/platform/FileManager.h"
#include "core/process/CommandExecuting.h"
#include "core/scan/CleanSession.h"
#include "core/scan/ScanEngine.h"
#include "core/scan/VolumeSpace.h"
#include "core/text/Result.h"
#include "ui/desktop/AppCapabilities.h"
#include "ui/desktop/FolderPanel.h"
#include "ui/desktop/MainThread.h"
#include "ui/desktop/SecurityScopedFolder.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QThreadPool;

namespace brimvale {

class FileRevealer;
class FolderAccess;
class FolderPicker;
class UrlOpener;

// The Clean screen's model: the categories this build offers and which are enabled, the
// last scan's results with the user's exclusions and the children listed for findings,
// the warnings and the errors of the last clean run, the local-snapshot report and the
// screen's phase. Scans run a few categories at a time off the main thread; a clean run
// removes what the exclusions leave and measures the space it freed. One task slot holds
// the scan or the clean run: a stopped run publishes nothing more.
class CleanerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    // "idle", "scanning", "scanDone", "cleaning" or "cleanDone"; the figures belong to the
    // phase that has them and are 0 otherwise.
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(int scanCompleted READ scanCompleted NOTIFY phaseChanged)
    Q_PROPERTY(int scanTotal READ scanTotal NOTIFY phaseChanged)
    // Byte figures reach the views as numbers, exact up to 2^53 bytes.
    Q_PROPERTY(double freedBytes READ freedFigure NOTIFY phaseChanged)
    Q_PROPERTY(double trashedBytes READ trashedFigure NOTIFY phaseChanged)
    Q_PROPERTY(QStringList warningTexts READ warningTexts NOTIFY warningsChanged)
    Q_PROPERTY(QStringList cleanErrors READ cleanErrorTexts NOTIFY cleanErrorsChanged)
    Q_PROPERTY(bool trashNeedsFullDiskAccess READ trashNeedsFullDiskAccess NOTIFY
                   trashNeedsFullDiskAccessChanged)
    Q_PROPERTY(int snapshotCount READ snapshotCount NOTIFY snapshotsChanged)
    Q_PROPERTY(bool snapshotsShouldWarn READ snapshotsShouldWarn NOTIFY snapshotsChanged)
    // The display groups with categories, each {group, title, categories: [id, ...]}.
    Q_PROPERTY(QVariantList groups READ groupItems CONSTANT)
    // Counts every published change, so that views can recompute what they derive.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // Counts only changes of the results, for lists built from them.
    Q_PROPERTY(int resultsRevision READ resultsRevision NOTIFY resultsChanged)
    Q_PROPERTY(double selectedBytes READ selectedFigure NOTIFY revisionChanged)
    Q_PROPERTY(double totalBytes READ totalFigure NOTIFY revisionChanged)
    Q_PROPERTY(int selectedCategoryCount READ selectedCategoryCount NOTIFY revisionChanged)
    Q_PROPERTY(int progressPercent READ progressPercent NOTIFY phaseChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY phaseChanged)
    // The folder panel the view shows; unused when another picker was given.
    Q_PROPERTY(brimvale::FolderPanel *folderPanel READ folderPanel CONSTANT)

public:
    struct Phase
    {
        enum class Kind { idle, scanning, scanDone, cleaning, cleanDone };

        Kind kind = Kind::idle;
        int completed = 0;
        int total = 0;
        qint64 freed = 0;
        qint64 trashed = 0;

        static Phase idle() { return {}; }
        static Phase scanning(int completed, int total)
        {
            return {Kind::scanning, completed, total, 0, 0};
        }
        static Phase scanDone() { return {Kind::scanDone, 0, 0, 0, 0}; }
        static Phase cleaning() { return {Kind::cleaning, 0, 0, 0, 0}; }
        static Phase cleanDone(qint64 freed, qint64 trashed)
        {
            return {Kind::cleanDone, 0, 0, freed, trashed};
        }

        bool operator==(const Phase &) const = default;
    };

    // One warning as the screen lists it; equal texts are still distinct lines.
    struct WarningLine
    {
        Uuid id;
        QString text;
    };

    using Group = std::pair<CategoryGroup, std::vector<CleanCategory>>;
    using Excluded = std::map<CategoryID, std::set<std::string>>;
    // Measures the volume that holds the given folder.
    using VolumeReader = std::function<Result<VolumeSpace, FileError>(const Location &folder)>;
    // Calls `then` on the main thread once `delay` has passed.
    using Pause = std::function<void(std::chrono::milliseconds delay, std::function<void()> then)>;

    // What the model works with besides the build's capabilities. Tests replace each part.
    struct Services
    {
        std::shared_ptr<FileManager> fileManager;
        FolderAccess &folderAccess;
        UrlOpener &urlOpener;
        FileRevealer &revealer;
        // Nothing: the model's own folder panel.
        FolderPicker *picker = nullptr;
        // Makes the tool runner of one scan or clean run. Nothing: a process runner that
        // copies the process-wide capability when it is made.
        std::function<std::shared_ptr<const CommandExecuting>()> makeRunner;
        // Nothing: the volume probe.
        VolumeReader measureVolume;
        // Nothing: a timer on the main thread.
        Pause pause;
        // Processors the scan width is computed from; 0: the machine's.
        int processorCount = 0;
        // Where long work runs. Nothing: a pool of the model's own, drained when the model
        // goes; the application's pool is never drained, so quitting does not wait.
        QThreadPool *pool = nullptr;
    };

    // Waits before the two free-space readings that end a clean run.
    static constexpr std::chrono::milliseconds firstSettleDelay{1500};
    static constexpr std::chrono::milliseconds secondSettleDelay{3500};

    // Over the running system. Reads the process-wide subprocess capability, so the process
    // must have configured it.
    explicit CleanerViewModel(AppCapabilities capabilities, QObject *parent = nullptr);
    CleanerViewModel(AppCapabilities capabilities, Services services, QObject *parent = nullptr);
    // A running scan is stopped and its results dropped; a running removal ends first.
    ~CleanerViewModel() override;

    // How many category scans run at once on a machine with `processors` processors.
    static int parallelWidth(int processors);
    // Truncated toward zero; 0 without a total.
    static int percent(int completed, int total);

    const AppCapabilities &capabilities() const { return m_capabilities; }
    const std::vector<CleanCategory> &categories() const { return m_categories; }
    std::vector<Group> groups() const;
    const std::set<CategoryID> &enabled() const { return m_enabled; }
    void setEnabled(const CategoryID &id, bool on);
    // The direct writes of the group sections: one change of `enabled` each.
    void insertEnabled(const CategoryID &id);
    void removeEnabled(const CategoryID &id);
    std::vector<CleanCategory> selectedCategories() const;
    const CleanCategory *category(const CategoryID &id) const;

    const Phase &phase() const { return m_phase; }
    const std::map<CategoryID, CategoryResult> &results() const { return m_results; }
    const std::vector<WarningLine> &warnings() const { return m_warnings; }
    const QStringList &cleanErrorTexts() const { return m_cleanErrors; }
    bool trashNeedsFullDiskAccess() const { return m_trashNeedsFullDiskAccess; }
    const std::optional<CleanSession> &session() const { return m_session; }
    const SnapshotReport &snapshots() const { return m_snapshots; }
    const Excluded &excluded() const { return m_excluded; }
    // Both by the path of the finding, not its stable key, which siblings may share.
    const RemovalPlanner::Expansions &expansions() const { return m_expansions; }
    const std::set<std::string> &expanding() const { return m_expanding; }
    SecurityScopedFolder &folderAccess() { return m_scopedFolder; }
    FolderPanel *folderPanel() const { return m_panel; }

    bool isIncluded(const Finding &finding) const;
    void setKey(const std::string &key, const CategoryID &category, bool included);
    std::set<std::string> excludedKeys(const CategoryID &category) const;
    std::vector<Finding> includedFindings(const CategoryID &category) const;
    bool isNarrowed(const CategoryID &category) const;
    RemovalPlan plan(const CleanCategory &category) const;
    qint64 selectedBytes(const CategoryID &category) const;
    qint64 selectedBytes() const;
    qint64 totalBytes() const;
    bool hasScanResults() const;
    // The detail sheet's select-all: drops the category's exclusions altogether.
    void includeEverything(const CategoryID &category);
    // The detail sheet's select button: everything when some finding is excluded, else
    // every finding is excluded, one change each.
    void toggleAllFindings(const CategoryID &category);
    // The group header's button: disables every safe category of the group when all of
    // them are enabled, else enables them all.
    void toggleSafe(CategoryGroup group);

    // Lists the finding's children once, off the main thread.
    void expand(const Finding &finding, const CleanCategory &category);

    // What the row of one category shows, for the views.
    QVariantMap categoryRow(const CleanCategory &category) const;
    // The Trash folder in use, as the Trash category's subtitle shows it.
    QString trashFolderText() const;

    Q_INVOKABLE void scan();
    Q_INVOKABLE void clean();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void reset();

    // What the views read and call, by category id text and finding index. Finding paths,
    // stable keys and child paths reach the views and come back as item keys (ItemKey),
    // never as display texts.
    Q_INVOKABLE QString byteText(double bytes) const;
    Q_INVOKABLE QColor sizeColor(double bytes) const;
    Q_INVOKABLE QVariantMap categoryInfo(const QString &categoryId) const;
    Q_INVOKABLE QVariantMap categoryRowState(const QString &categoryId) const;
    Q_INVOKABLE bool isEnabledId(const QString &categoryId) const;
    Q_INVOKABLE void setEnabledId(const QString &categoryId, bool on);
    Q_INVOKABLE double groupBytes(int group) const;
    Q_INVOKABLE bool groupHasSafeCategories(int group) const;
    Q_INVOKABLE void toggleSafeInGroup(int group);
    Q_INVOKABLE bool hasResult(const QString &categoryId) const;
    Q_INVOKABLE double resultBytes(const QString &categoryId) const;
    Q_INVOKABLE int findingCount(const QString &categoryId) const;
    Q_INVOKABLE int includedCount(const QString &categoryId) const;
    Q_INVOKABLE double selectedBytesIn(const QString &categoryId) const;
    Q_INVOKABLE void toggleAllFindingsIn(const QString &categoryId);
    Q_INVOKABLE QVariantMap findingAt(const QString &categoryId, int index) const;
    Q_INVOKABLE bool isFindingIncluded(const QString &categoryId, int index) const;
    Q_INVOKABLE void setFindingIncluded(const QString &categoryId, int index, bool included);
    Q_INVOKABLE bool canExpandFinding(const QString &categoryId, int index) const;
    Q_INVOKABLE void expandFinding(const QString &categoryId, int index);
    // Children are kept by the path of the finding they were listed for, here its item key.
    Q_INVOKABLE bool isExpanding(const QString &findingPathKey) const;
    Q_INVOKABLE bool hasChildren(const QString &findingPathKey) const;
    // Each {key, name, sizeText, isDirectory}; the key is the child's path as an item key.
    Q_INVOKABLE QVariantList childrenOf(const QString &findingPathKey) const;
    Q_INVOKABLE bool isKeyExcluded(const QString &categoryId, const QString &key) const;
    Q_INVOKABLE void setKeyIncluded(const QString &key, const QString &categoryId, bool included);
    Q_INVOKABLE void reveal(const QString &pathKey);
    Q_INVOKABLE void openSettings(const QUrl &page);

    QString phaseName() const;
    int scanCompleted() const { return m_phase.completed; }
    int scanTotal() const { return m_phase.total; }
    double freedFigure() const { return static_cast<double>(m_phase.freed); }
    double trashedFigure() const { return static_cast<double>(m_phase.trashed); }
    double selectedFigure() const { return static_cast<double>(selectedBytes()); }
    double totalFigure() const { return static_cast<double>(totalBytes()); }
    QStringList warningTexts() const;
    int snapshotCount() const { return static_cast<int>(m_snapshots.snapshots().size()); }
    bool snapshotsShouldWarn() const { return m_snapshots.shouldWarn(); }
    QVariantList groupItems() const;
    int revision() const { return m_revision; }
    int resultsRevision() const { return m_resultsRevision; }
    int selectedCategoryCount() const { return static_cast<int>(selectedCategories().size()); }
    int progressPercent() const { return percent(m_phase.completed, m_phase.total); }
    double progressFraction() const;

signals:
    void enabledChanged();
    void phaseChanged();
    void resultsChanged();
    void warningsChanged();
    void cleanErrorsChanged();
    void trashNeedsFullDiskAccessChanged();
    void sessionChanged();
    void snapshotsChanged();
    void excludedChanged();
    void expansionsChanged();
    void expandingChanged();
    void revisionChanged();

private:
    struct ScanRun;
    struct CleanRun;

    // Each assignment of a published field notifies once.
    void assignEnabled(std::set<CategoryID> enabled);
    void assignPhase(Phase phase);
    void assignResults(std::map<CategoryID, CategoryResult> results);
    void assignWarnings(std::vector<WarningLine> warnings);
    void assignCleanErrors(QStringList errors);
    void assignTrashNeedsFullDiskAccess(bool needs);
    void assignSession(std::optional<CleanSession> session);
    void assignSnapshots(SnapshotReport report);
    void assignExcluded(Excluded excluded);
    void assignExpansions(RemovalPlanner::Expansions expansions);
    void assignExpanding(std::set<std::string> expanding);
    void bumpRevision();

    // The engine's pieces for a run rooted at `root`: the safety policy, the folder
    // context and the runner; the engine itself is built where the scan runs.
    struct EngineParts
    {
        SafetyPolicy policy;
        PathContext context;
        ScanCapabilities capabilities;
        std::shared_ptr<const CommandExecuting> runner;
    };
    EngineParts makeEngine(const Location &root) const;
    std::vector<Location> projectRoots() const;
    Location home() const;
    // The picked folder when there is one, else the home folder.
    Location runRoot() const;
    std::shared_ptr<const CommandExecuting> makeRunner() const;
    void settleLinkedFindings();
    void pruneStaleSelections();

    void startScan(const Location &root, std::vector<CleanCategory> categories);
    void applySnapshots(const std::shared_ptr<ScanRun> &run, SnapshotReport report,
                        std::shared_ptr<const ScanEngine> engine);
    void launchNextCategory(const std::shared_ptr<ScanRun> &run);
    void applyCategoryResult(const std::shared_ptr<ScanRun> &run, CategoryResult result);

    void beginClean(const std::shared_ptr<CleanRun> &run);
    void runNextPlan(const std::shared_ptr<CleanRun> &run);
    void afterRemovals(const std::shared_ptr<CleanRun> &run);
    void takeSecondReading(const std::shared_ptr<CleanRun> &run);
    void finishClean(const std::shared_ptr<CleanRun> &run);

    // Runs `work` off the main thread; its result comes back to `apply` on the main thread
    // only while this model exists.
    template<class Work, class Apply>
    void inBackground(Work work, Apply apply);

    const Finding *findingAtIndex(const CategoryID &category, int index) const;
    // What a row frees with the rest of the scan: its own bytes, and its files of several
    // links whose other links all lie in the scan's findings. `holder`: the finding a child
    // lies in.
    qint64 withRestOfScan(std::int64_t bytes, const std::vector<LinkedFile> &linked,
                          const Finding *holder = nullptr) const;

    SecurityScopedFolder m_scopedFolder;
    AppCapabilities m_capabilities;
    std::vector<CleanCategory> m_categories;
    std::set<CategoryID> m_enabled;
    Phase m_phase;
    std::map<CategoryID, CategoryResult> m_results;
    std::vector<WarningLine> m_warnings;
    QStringList m_cleanErrors;
    bool m_trashNeedsFullDiskAccess = false;
    std::optional<CleanSession> m_session;
    SnapshotReport m_snapshots;
    Excluded m_excluded;
    RemovalPlanner::Expansions m_expansions;
    std::set<std::string> m_expanding;
    // The task slot: a run publishes only while its token has not been stopped.
    std::stop_source m_slot;

    std::shared_ptr<FileManager> m_files;
    UrlOpener &m_opener;
    FileRevealer &m_revealer;
    std::function<std::shared_ptr<const CommandExecuting>()> m_makeRunner;
    VolumeReader m_measureVolume;
    Pause m_pause;
    int m_processorCount;
    int m_revision = 0;
    int m_resultsRevision = 0;
    // The links of files of several links in all the results, for the rows' figures; built
    // again when the results change.
    mutable std::unordered_map<FileIdentity, std::uint32_t, FileIdentityHash> m_scanLinks;
    mutable int m_scanLinksRevision = -1;
    // A pool of its own is drained before the model goes; every task posts through the
    // application object and checks that the model is still there.
    QThreadPool *m_pool;
    bool m_ownsPool;
    FolderPanel *m_panel;
    FolderPicker &m_picker;
};

template<class Work, class Apply>
void CleanerViewModel::inBackground(Work work, Apply apply)
{
    const QPointer<CleanerViewModel> guard(this);
    m_pool->start([work, apply, guard]() mutable {
        auto outcome = work();
        postToMainThread([guard, apply, outcome = std::move(outcome)]() mutable {
            if (guard)
                apply(std::move(outcome));
        });
    });
}

} // namespace brimvale
