#include "ui/clean/CleanerViewModel.h"

#include "core/inventory/NullSnapshotChecker.h"
#include "core/inventory/TmutilSnapshotChecker.h"
#include "core/model/CategoryCatalog.h"
#include "core/platform/LocalFileManager.h"
#include "core/process/ProcessCapability.h"
#include "core/process/ProcessRunner.h"
#include "core/removal/FileRemover.h"
#include "core/removal/FindingExpander.h"
#include "core/scan/VolumeProbe.h"
#include "core/text/ByteCountFormatter.h"
#include "ui/shell/CategoryDisplay.h"
#include "ui/shell/DS.h"
#include "ui/shell/DesktopFileRevealer.h"
#include "ui/shell/DesktopUrlOpener.h"
#include "ui/shell/FolderAccess.h"
#include "ui/shell/FolderPanel.h"
#include "ui/shell/FolderPicker.h"
#include "ui/shell/L10n.h"
#include "ui/shell/SizeColorScale.h"
#include "ui/shell/SystemColors.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace brimvale {

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

CategoryID idOf(const QString &text)
{
    return CategoryID(toUtf8(text));
}

QString bytesText(qint64 bytes)
{
    return fromUtf8(formatByteCount(bytes));
}

// Byte figures come back from the views as numbers; every one of them is whole.
qint64 toBytes(double figure)
{
    if (!(figure > -9.2e18 && figure < 9.2e18))
        return 0;
    return static_cast<qint64>(std::llround(figure));
}

UrlOpener &desktopOpener()
{
    static DesktopUrlOpener opener;
    return opener;
}

ScanCapabilities scanCapabilities(const AppCapabilities &capabilities)
{
    // The process-wide capability is read only when the build may launch tools at all.
    return ScanCapabilities{
        capabilities.allowsSubprocess && ProcessCapability::current().allowsSubprocess,
        capabilities.allowsAbsoluteRoots,
    };
}

bool isSandboxedProcess()
{
    return qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID");
}

} // namespace

// One scan run: what it scans, with which engine, and how far it got.
struct CleanerViewModel::ScanRun
{
    std::vector<CleanCategory> categories;
    std::stop_token token;
    std::shared_ptr<const ScanEngine> engine;
    std::size_t next = 0;
    int completed = 0;
};

// One clean run: its plans and the figures it collects before publishing them.
struct CleanerViewModel::CleanRun
{
    std::vector<std::pair<CleanCategory, RemovalPlan>> plans;
    SafetyPolicy policy;
    std::shared_ptr<const CommandExecuting> runner;
    Location home;
    std::stop_token token;
    std::size_t next = 0;
    std::optional<CleanSession> session;
    bool firstReadingFailed = false;
    std::optional<VolumeSpace> secondReading;
    qint64 freed = 0;
    qint64 trashed = 0;
    QStringList errors;
};

CleanerViewModel::CleanerViewModel(AppCapabilities capabilities, QObject *parent)
    : CleanerViewModel(capabilities,
                       Services{std::make_shared<LocalFileManager>(),
                                FolderAccess::platform(),
                                desktopOpener(),
                                DesktopFileRevealer::platform(),
                                nullptr,
                                {},
                                {},
                                {},
                                0},
                       parent)
{ }

CleanerViewModel::CleanerViewModel(AppCapabilities capabilities, Services services, QObject *parent)
    : QObject(parent)
    , m_scopedFolder(services.folderAccess)
    , m_capabilities(capabilities)
    , m_snapshots(SnapshotReport::unavailable("not checked"))
    , m_files(services.fileManager ? std::move(services.fileManager)
                                   : std::make_shared<LocalFileManager>())
    , m_opener(services.urlOpener)
    , m_revealer(services.revealer)
    , m_makeRunner(std::move(services.makeRunner))
    , m_measureVolume(std::move(services.measureVolume))
    , m_pause(std::move(services.pause))
    , m_processorCount(services.processorCount)
    , m_pool(new QThreadPool(this))
    , m_panel(new FolderPanel(this))
    , m_picker(services.picker ? *services.picker : *m_panel)
{
    m_categories = CategoryCatalog::available(scanCapabilities(capabilities));
    std::stable_sort(
        m_categories.begin(), m_categories.end(),
        [](const CleanCategory &a, const CleanCategory &b) { return a.sortWeight < b.sortWeight; });
    for (const CleanCategory &category : m_categories) {
        if (category.defaultEnabled)
            m_enabled.insert(category.id);
    }
    if (!m_makeRunner)
        m_makeRunner = [] {
            return std::make_shared<ProcessRunner>();
        };
    if (!m_measureVolume) {
        const std::shared_ptr<FileManager> files = m_files;
        m_measureVolume = [files] {
            return VolumeProbe::measureBoot(*files);
        };
    }
    if (!m_pause) {
        m_pause = [this](std::chrono::milliseconds delay, std::function<void()> then) {
            QTimer::singleShot(delay, this, std::move(then));
        };
    }
    // Room for the widest scan, the snapshot listing and listings of children at once.
    m_pool->setMaxThreadCount(std::max(m_pool->maxThreadCount(), 8));

    for (auto signal :
         {&CleanerViewModel::enabledChanged, &CleanerViewModel::phaseChanged,
          &CleanerViewModel::resultsChanged, &CleanerViewModel::warningsChanged,
          &CleanerViewModel::cleanErrorsChanged, &CleanerViewModel::trashNeedsFullDiskAccessChanged,
          &CleanerViewModel::sessionChanged, &CleanerViewModel::snapshotsChanged,
          &CleanerViewModel::excludedChanged, &CleanerViewModel::expansionsChanged,
          &CleanerViewModel::expandingChanged})
        connect(this, signal, this, &CleanerViewModel::bumpRevision);
}

CleanerViewModel::~CleanerViewModel()
{
    m_slot.request_stop();
    m_pool->waitForDone();
}

int CleanerViewModel::parallelWidth(int processors)
{
    if (processors <= 3)
        return 2;
    if (processors < 12)
        return processors / 2;
    return 6;
}

int CleanerViewModel::percent(int completed, int total)
{
    if (total < 1)
        return 0;
    return static_cast<int>(static_cast<double>(completed) / static_cast<double>(total) * 100.0);
}

double CleanerViewModel::progressFraction() const
{
    if (m_phase.total < 1)
        return 0;
    return static_cast<double>(m_phase.completed) / static_cast<double>(m_phase.total);
}

// ---- Published fields -------------------------------------------------------------------

void CleanerViewModel::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

void CleanerViewModel::assignEnabled(std::set<CategoryID> enabled)
{
    m_enabled = std::move(enabled);
    emit enabledChanged();
}

void CleanerViewModel::assignPhase(Phase phase)
{
    m_phase = phase;
    emit phaseChanged();
}

void CleanerViewModel::assignResults(std::map<CategoryID, CategoryResult> results)
{
    m_results = std::move(results);
    ++m_resultsRevision;
    emit resultsChanged();
}

void CleanerViewModel::assignWarnings(std::vector<WarningLine> warnings)
{
    m_warnings = std::move(warnings);
    emit warningsChanged();
}

void CleanerViewModel::assignCleanErrors(QStringList errors)
{
    m_cleanErrors = std::move(errors);
    emit cleanErrorsChanged();
}

void CleanerViewModel::assignTrashNeedsFullDiskAccess(bool needs)
{
    m_trashNeedsFullDiskAccess = needs;
    emit trashNeedsFullDiskAccessChanged();
}

void CleanerViewModel::assignSession(std::optional<CleanSession> session)
{
    m_session = std::move(session);
    emit sessionChanged();
}

void CleanerViewModel::assignSnapshots(SnapshotReport report)
{
    m_snapshots = std::move(report);
    emit snapshotsChanged();
}

void CleanerViewModel::assignExcluded(Excluded excluded)
{
    m_excluded = std::move(excluded);
    emit excludedChanged();
}

void CleanerViewModel::assignExpansions(RemovalPlanner::Expansions expansions)
{
    m_expansions = std::move(expansions);
    emit expansionsChanged();
}

void CleanerViewModel::assignExpanding(std::set<std::string> expanding)
{
    m_expanding = std::move(expanding);
    emit expandingChanged();
}

// ---- Categories and selection -----------------------------------------------------------

std::vector<CleanerViewModel::Group> CleanerViewModel::groups() const
{
    std::vector<Group> out;
    for (CategoryGroup group : allCases<CategoryGroup>) {
        std::vector<CleanCategory> members;
        for (const CleanCategory &category : m_categories) {
            if (category.group == group)
                members.push_back(category);
        }
        if (!members.empty())
            out.emplace_back(group, std::move(members));
    }
    return out;
}

void CleanerViewModel::setEnabled(const CategoryID &id, bool on)
{
    std::set<CategoryID> enabled = m_enabled;
    if (on)
        enabled.insert(id);
    else
        enabled.erase(id);
    assignEnabled(std::move(enabled));
}

void CleanerViewModel::insertEnabled(const CategoryID &id)
{
    setEnabled(id, true);
}

void CleanerViewModel::removeEnabled(const CategoryID &id)
{
    setEnabled(id, false);
}

std::vector<CleanCategory> CleanerViewModel::selectedCategories() const
{
    std::vector<CleanCategory> out;
    for (const CleanCategory &category : m_categories) {
        if (m_enabled.count(category.id) != 0)
            out.push_back(category);
    }
    return out;
}

const CleanCategory *CleanerViewModel::category(const CategoryID &id) const
{
    for (const CleanCategory &category : m_categories) {
        if (category.id == id)
            return &category;
    }
    return nullptr;
}

bool CleanerViewModel::isIncluded(const Finding &finding) const
{
    const auto entry = m_excluded.find(finding.categoryID);
    return entry == m_excluded.end() || entry->second.count(finding.stableKey()) == 0;
}

void CleanerViewModel::setKey(const std::string &key, const CategoryID &category, bool included)
{
    std::set<std::string> keys = excludedKeys(category);
    if (included)
        keys.erase(key);
    else
        keys.insert(key);
    Excluded excluded = m_excluded;
    if (keys.empty())
        excluded.erase(category);
    else
        excluded.insert_or_assign(category, std::move(keys));
    assignExcluded(std::move(excluded));
}

std::set<std::string> CleanerViewModel::excludedKeys(const CategoryID &category) const
{
    const auto entry = m_excluded.find(category);
    return entry == m_excluded.end() ? std::set<std::string>{} : entry->second;
}

std::vector<Finding> CleanerViewModel::includedFindings(const CategoryID &category) const
{
    std::vector<Finding> out;
    const auto result = m_results.find(category);
    if (result == m_results.end())
        return out;
    const auto entry = m_excluded.find(category);
    for (const Finding &finding : result->second.findings) {
        if (entry == m_excluded.end() || entry->second.count(finding.stableKey()) == 0)
            out.push_back(finding);
    }
    return out;
}

bool CleanerViewModel::isNarrowed(const CategoryID &category) const
{
    const auto entry = m_excluded.find(category);
    const auto result = m_results.find(category);
    if (entry == m_excluded.end() || entry->second.empty() || result == m_results.end())
        return false;
    const std::set<std::string> &keys = entry->second;
    for (const Finding &finding : result->second.findings) {
        if (keys.count(finding.stableKey()) != 0)
            return true;
    }
    for (const Finding &finding : result->second.findings) {
        const auto children = m_expansions.find(finding.stableKey());
        if (children == m_expansions.end())
            continue;
        for (const ExpandedChild &child : children->second) {
            if (keys.count(child.id()) != 0)
                return true;
        }
    }
    return false;
}

RemovalPlan CleanerViewModel::plan(const CleanCategory &category) const
{
    const auto result = m_results.find(category.id);
    static const std::vector<Finding> none;
    return RemovalPlanner::plan(category,
                                result == m_results.end() ? none : result->second.findings,
                                excludedKeys(category.id), m_expansions);
}

qint64 CleanerViewModel::selectedBytes(const CategoryID &id) const
{
    const CleanCategory *found = category(id);
    return found == nullptr ? 0 : plan(*found).estimatedBytes;
}

qint64 CleanerViewModel::selectedBytes() const
{
    qint64 sum = 0;
    for (const CleanCategory &category : selectedCategories())
        sum += plan(category).estimatedBytes;
    return sum;
}

qint64 CleanerViewModel::totalBytes() const
{
    qint64 sum = 0;
    for (const auto &[id, result] : m_results) {
        if (m_enabled.count(id) != 0)
            sum += result.totalBytes();
    }
    return sum;
}

bool CleanerViewModel::hasScanResults() const
{
    return std::any_of(m_results.begin(), m_results.end(),
                       [](const auto &entry) { return !entry.second.isEmpty(); });
}

void CleanerViewModel::includeEverything(const CategoryID &category)
{
    Excluded excluded = m_excluded;
    excluded.erase(category);
    assignExcluded(std::move(excluded));
}

void CleanerViewModel::toggleAllFindings(const CategoryID &category)
{
    const auto result = m_results.find(category);
    const std::size_t total = result == m_results.end() ? 0 : result->second.findings.size();
    if (includedFindings(category).size() != total) {
        includeEverything(category);
        return;
    }
    if (result == m_results.end())
        return;
    // A copy: each call publishes, and the results must not move under the loop.
    const std::vector<Finding> findings = result->second.findings;
    for (const Finding &finding : findings)
        setKey(finding.stableKey(), finding.categoryID, false);
}

void CleanerViewModel::toggleSafe(CategoryGroup group)
{
    std::vector<CategoryID> safeIDs;
    for (const CleanCategory &category : m_categories) {
        if (category.group == group && category.risk == RiskLevel::safeAuto)
            safeIDs.push_back(category.id);
    }
    const bool disable = std::all_of(safeIDs.begin(), safeIDs.end(), [this](const CategoryID &id) {
        return m_enabled.count(id) != 0;
    });
    for (const CategoryID &id : safeIDs) {
        if (disable)
            removeEnabled(id);
        else
            insertEnabled(id);
    }
}

// ---- Engine, roots and runner -----------------------------------------------------------

Location CleanerViewModel::home() const
{
    return m_files->homeDirectory().withDirectoryMark(true);
}

Location CleanerViewModel::runRoot() const
{
    if (const std::optional<QUrl> &picked = m_scopedFolder.url())
        return Location::fromPath(toUtf8(picked->toLocalFile()), true);
    return home();
}

std::vector<Location> CleanerViewModel::projectRoots() const
{
    std::vector<Location> out;
    const Location base = home();
    for (const char *name : {"MyProjects", "Projects", "development", "Developer", "src"}) {
        const Location root = base.appending(name, true);
        if (m_files->exists(root))
            out.push_back(root);
    }
    return out;
}

std::shared_ptr<const CommandExecuting> CleanerViewModel::makeRunner() const
{
    return m_capabilities.allowsSubprocess ? m_makeRunner() : nullptr;
}

CleanerViewModel::EngineParts CleanerViewModel::makeEngine(const Location &root) const
{
    PathContext context(home(),
                        m_capabilities.requiresFolderGrant ? std::optional(root) : std::nullopt,
                        projectRoots());
    SafetyPolicy policy = SafetyPolicy::standard(context, m_capabilities.allowsAbsoluteRoots);
    return EngineParts{std::move(policy), std::move(context), scanCapabilities(m_capabilities),
                       makeRunner()};
}

template<class Work, class Apply>
void CleanerViewModel::inBackground(Work work, Apply apply)
{
    const QPointer<CleanerViewModel> guard(this);
    CleanerViewModel *self = this;
    m_pool->start([work, apply, guard, self]() mutable {
        auto outcome = work();
        QMetaObject::invokeMethod(
            self,
            [guard, apply, outcome = std::move(outcome)]() mutable {
                if (guard)
                    apply(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

// ---- Scan run ---------------------------------------------------------------------------

void CleanerViewModel::scan()
{
    m_slot.request_stop();
    assignResults({});
    assignExpanding({});
    assignWarnings({});
    assignCleanErrors({});
    assignTrashNeedsFullDiskAccess(false);
    assignSession(std::nullopt);

    std::vector<CleanCategory> categories = selectedCategories();
    if (categories.empty()) {
        assignPhase(Phase::idle());
        return;
    }
    if (!isSandboxedProcess()) {
        startScan(home(), std::move(categories));
        return;
    }
    if (m_scopedFolder.url()) {
        startScan(runRoot(), std::move(categories));
        return;
    }
    FolderPicker::Request request;
    request.message = L10n::text(QStringLiteral("clean.panel.message"));
    request.prompt = L10n::text(QStringLiteral("clean.panel.prompt"));
    request.startFolder = QUrl::fromLocalFile(fromUtf8(home().path()));
    const QPointer<CleanerViewModel> guard(this);
    m_picker.pickFolder(request, [this, guard, categories](const std::optional<QUrl> &folder) {
        if (!guard || !folder || !folder->isLocalFile())
            return;
        const QString path = folder->toLocalFile();
        if (!path.startsWith(QLatin1Char('/')))
            return;
        m_scopedFolder.acquire(*folder);
        startScan(Location::fromPath(toUtf8(path), true), categories);
    });
}

void CleanerViewModel::startScan(const Location &root, std::vector<CleanCategory> categories)
{
    m_slot.request_stop();
    m_slot = std::stop_source();
    auto run = std::make_shared<ScanRun>();
    run->categories = std::move(categories);
    run->token = m_slot.get_token();

    EngineParts parts = makeEngine(root);
    std::shared_ptr<const SnapshotChecking> checker;
    if (std::shared_ptr<const CommandExecuting> runner = makeRunner())
        checker = std::make_shared<TmutilSnapshotChecker>(std::move(runner));
    else
        checker = std::make_shared<NullSnapshotChecker>();

    const std::shared_ptr<const FileManager> files = m_files;
    const std::stop_token token = run->token;
    using Listed = std::pair<SnapshotReport, std::shared_ptr<const ScanEngine>>;
    inBackground(
        [parts, checker, files, token]() -> Listed {
            SnapshotReport report = checker->listLocalSnapshots(token);
            if (token.stop_requested())
                return {std::move(report), nullptr};
            // Built here: collecting the claimed roots reads folders.
            auto engine =
                std::make_shared<const ScanEngine>(parts.policy, parts.context, parts.capabilities,
                                                   parts.runner, files, CategoryCatalog::all());
            return {std::move(report), std::move(engine)};
        },
        [this, run](Listed listed) {
            applySnapshots(run, std::move(listed.first), std::move(listed.second));
        });
}

void CleanerViewModel::applySnapshots(const std::shared_ptr<ScanRun> &run, SnapshotReport report,
                                      std::shared_ptr<const ScanEngine> engine)
{
    if (run->token.stop_requested() || !engine)
        return;
    run->engine = std::move(engine);
    const int total = static_cast<int>(run->categories.size());
    assignSnapshots(std::move(report));
    assignPhase(Phase::scanning(0, total));
    const int processors = m_processorCount > 0 ? m_processorCount : QThread::idealThreadCount();
    const int width = std::min(parallelWidth(processors), total);
    for (int i = 0; i < width; ++i)
        launchNextCategory(run);
}

void CleanerViewModel::launchNextCategory(const std::shared_ptr<ScanRun> &run)
{
    const CleanCategory category = run->categories.at(run->next++);
    const std::shared_ptr<const ScanEngine> engine = run->engine;
    const std::stop_token token = run->token;
    inBackground(
        [engine, category, token] { return engine->scan(category, {}, token); },
        [this, run](CategoryResult result) { applyCategoryResult(run, std::move(result)); });
}

void CleanerViewModel::applyCategoryResult(const std::shared_ptr<ScanRun> &run,
                                           CategoryResult result)
{
    if (run->token.stop_requested())
        return;
    const CategoryID id = result.categoryID;
    const std::vector<std::string> warningTexts = result.warnings;

    std::map<CategoryID, CategoryResult> results = m_results;
    results.insert_or_assign(id, std::move(result));
    assignResults(std::move(results));

    std::vector<WarningLine> warnings = m_warnings;
    for (const std::string &text : warningTexts)
        warnings.push_back(WarningLine{Uuid::random(), fromUtf8(text)});
    assignWarnings(std::move(warnings));

    if (id == CategoryID::trash()) {
        const bool permission =
            std::any_of(warningTexts.begin(), warningTexts.end(), [](const std::string &text) {
                return asciiLowercased(text).find("permission") != std::string::npos;
            });
        if (permission)
            assignTrashNeedsFullDiskAccess(true);
    }

    const int total = static_cast<int>(run->categories.size());
    ++run->completed;
    assignPhase(Phase::scanning(run->completed, total));
    if (run->next < run->categories.size())
        launchNextCategory(run);
    if (run->completed == total) {
        pruneStaleSelections();
        assignPhase(Phase::scanDone());
    }
}

void CleanerViewModel::pruneStaleSelections()
{
    std::unordered_set<std::string> live;
    for (const auto &[id, result] : m_results) {
        for (const Finding &finding : result.findings)
            live.insert(finding.stableKey());
    }
    RemovalPlanner::Expansions expansions;
    for (const auto &[key, children] : m_expansions) {
        if (live.count(key) != 0)
            expansions.emplace(key, children);
    }
    assignExpansions(std::move(expansions));

    std::unordered_set<std::string> liveChildren;
    for (const auto &[key, children] : m_expansions) {
        for (const ExpandedChild &child : children)
            liveChildren.insert(child.id());
    }
    Excluded excluded;
    for (const auto &[id, keys] : m_excluded) {
        std::set<std::string> kept;
        for (const std::string &key : keys) {
            if (live.count(key) != 0 || liveChildren.count(key) != 0)
                kept.insert(key);
        }
        if (!kept.empty())
            excluded.emplace(id, std::move(kept));
    }
    assignExcluded(std::move(excluded));
}

// ---- Clean run --------------------------------------------------------------------------

void CleanerViewModel::clean()
{
    if (m_phase.kind != Phase::Kind::scanDone || !hasScanResults())
        return;
    std::vector<std::pair<CleanCategory, RemovalPlan>> plans;
    for (const CleanCategory &category : selectedCategories()) {
        RemovalPlan removal = plan(category);
        if (!removal.isEmpty())
            plans.emplace_back(category, std::move(removal));
    }
    if (plans.empty())
        return;

    const Location root = runRoot();
    PathContext context(home(),
                        m_capabilities.requiresFolderGrant ? std::optional(root) : std::nullopt,
                        projectRoots());
    auto run = std::make_shared<CleanRun>(
        CleanRun{std::move(plans),
                 SafetyPolicy::standard(context, m_capabilities.allowsAbsoluteRoots),
                 makeRunner(),
                 home(),
                 {},
                 0,
                 std::nullopt,
                 false,
                 std::nullopt,
                 0,
                 0,
                 {}});
    // The finished scan's slot is replaced, not stopped.
    m_slot = std::stop_source();
    run->token = m_slot.get_token();
    QMetaObject::invokeMethod(
        this, [this, run] { beginClean(run); }, Qt::QueuedConnection);
}

void CleanerViewModel::beginClean(const std::shared_ptr<CleanRun> &run)
{
    if (run->token.stop_requested())
        return;
    assignPhase(Phase::cleaning());
    Result<VolumeSpace, FileError> before = m_measureVolume();
    if (before) {
        run->session.emplace(std::move(before).value());
    } else {
        run->firstReadingFailed = true;
        run->session.emplace(
            VolumeSpace{run->home, 0, std::nullopt, 0, std::chrono::system_clock::now()});
    }
    runNextPlan(run);
}

void CleanerViewModel::runNextPlan(const std::shared_ptr<CleanRun> &run)
{
    if (run->token.stop_requested())
        return;
    if (run->next == run->plans.size()) {
        afterRemovals(run);
        return;
    }
    const auto &[category, removal] = run->plans.at(run->next++);

    struct Outcome
    {
        qint64 freed = 0;
        qint64 trashed = 0;
        QStringList errors;
    };
    const auto apply = [this, run](Outcome outcome) {
        run->freed += outcome.freed;
        run->session->estimatedBytes = run->freed;
        run->trashed += outcome.trashed;
        run->session->trashPendingBytes = run->trashed;
        run->errors.append(outcome.errors);
        runNextPlan(run);
    };

    if (const VendorCommand *command = category.removal.command()) {
        if (!run->runner || removal.vendorItems.empty()) {
            runNextPlan(run);
            return;
        }
        const std::shared_ptr<const CommandExecuting> runner = run->runner;
        const VendorCommand vendor = *command;
        const std::vector<VendorItem> items = removal.vendorItems;
        const std::stop_token token = run->token;
        inBackground(
            [runner, vendor, items, token] {
                Outcome outcome;
                for (const VendorItem &item : items) {
                    const Result<ProcessResult, RunError> ran =
                        runner->run(vendor.tool, vendor.resolvedArguments(item.id), std::nullopt,
                                    vendor.timeout, token);
                    const QString prefix = fromUtf8(item.displayName) + QStringLiteral(": ");
                    if (!ran)
                        outcome.errors.append(prefix + fromUtf8(describe(ran.error())));
                    else if (ran.value().succeeded())
                        outcome.freed += item.bytes;
                    else
                        outcome.errors.append(prefix + fromUtf8(ran.value().stderrText()));
                }
                return outcome;
            },
            apply);
        return;
    }

    if (removal.urls.empty()) {
        runNextPlan(run);
        return;
    }
    const std::shared_ptr<FileManager> files = m_files;
    const std::vector<Location> urls = removal.urls;
    const RemovalStrategy strategy = category.removal;
    const SafetyPolicy policy = run->policy;
    // Not stopped with the run: a plan that has started is carried out to its end.
    inBackground(
        [files, urls, strategy, policy] {
            const RemovalResult result =
                FileRemover::remove(urls, false, strategy, policy, false, *files);
            Outcome outcome{result.freedBytes, result.trashedBytes, {}};
            for (const std::string &line : result.errors)
                outcome.errors.append(fromUtf8(line));
            return outcome;
        },
        apply);
}

void CleanerViewModel::afterRemovals(const std::shared_ptr<CleanRun> &run)
{
    const QPointer<CleanerViewModel> guard(this);
    m_pause(firstSettleDelay, [this, guard, run] {
        if (guard)
            takeSecondReading(run);
    });
}

void CleanerViewModel::takeSecondReading(const std::shared_ptr<CleanRun> &run)
{
    if (run->token.stop_requested())
        return;
    Result<VolumeSpace, FileError> second = m_measureVolume();
    if (second)
        run->secondReading = std::move(second).value();
    const QPointer<CleanerViewModel> guard(this);
    m_pause(secondSettleDelay, [this, guard, run] {
        if (guard && !run->token.stop_requested())
            finishClean(run);
    });
}

void CleanerViewModel::finishClean(const std::shared_ptr<CleanRun> &run)
{
    Result<VolumeSpace, FileError> third = m_measureVolume();
    std::optional<VolumeSpace> after;
    if (!run->firstReadingFailed) {
        after = run->secondReading;
        if (third) {
            const VolumeSpace &reading = third.value();
            if (after ? reading.available() > after->available() : reading.available() >= 1)
                after = reading;
        }
    }
    CleanSession session = *run->session;
    session.spaceAfter = after;
    const qint64 freed = session.actualFreedBytes().value_or(run->freed);

    assignSession(session);
    assignCleanErrors(run->errors);
    assignResults({});
    assignExcluded({});
    assignExpansions({});
    assignPhase(Phase::cleanDone(freed, run->trashed));
}

// ---- Task slot --------------------------------------------------------------------------

void CleanerViewModel::cancel()
{
    m_slot.request_stop();
    assignPhase(Phase::idle());
}

void CleanerViewModel::reset()
{
    cancel();
    m_scopedFolder.release();
    assignResults({});
    assignExcluded({});
    assignExpansions({});
    assignExpanding({});
    assignWarnings({});
    assignCleanErrors({});
    assignTrashNeedsFullDiskAccess(false);
    assignSession(std::nullopt);
}

// ---- Children of findings ---------------------------------------------------------------

void CleanerViewModel::expand(const Finding &finding, const CleanCategory &category)
{
    const std::string key = finding.stableKey();
    if (m_expansions.count(key) != 0 || m_expanding.count(key) != 0)
        return;
    std::set<std::string> expanding = m_expanding;
    expanding.insert(key);
    assignExpanding(std::move(expanding));

    const Location root = runRoot();
    PathContext context(home(),
                        m_capabilities.requiresFolderGrant ? std::optional(root) : std::nullopt,
                        projectRoots());
    const SafetyPolicy policy = SafetyPolicy::standard(context, m_capabilities.allowsAbsoluteRoots);
    const std::shared_ptr<const FileManager> files = m_files;
    const RemovalStrategy removal = category.removal;
    inBackground([finding, removal, policy,
                  files] { return FindingExpander::children(finding, removal, policy, *files); },
                 [this, key](std::optional<std::vector<ExpandedChild>> children) {
                     std::set<std::string> listing = m_expanding;
                     listing.erase(key);
                     assignExpanding(std::move(listing));
                     if (children) {
                         RemovalPlanner::Expansions expansions = m_expansions;
                         expansions.insert_or_assign(key, std::move(*children));
                         assignExpansions(std::move(expansions));
                     }
                 });
}

// ---- What the views read ----------------------------------------------------------------

QString CleanerViewModel::phaseName() const
{
    switch (m_phase.kind) {
    case Phase::Kind::idle:
        return QStringLiteral("idle");
    case Phase::Kind::scanning:
        return QStringLiteral("scanning");
    case Phase::Kind::scanDone:
        return QStringLiteral("scanDone");
    case Phase::Kind::cleaning:
        return QStringLiteral("cleaning");
    case Phase::Kind::cleanDone:
        return QStringLiteral("cleanDone");
    }
    return {};
}

QStringList CleanerViewModel::warningTexts() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(m_warnings.size()));
    for (const WarningLine &line : m_warnings)
        out.append(line.text);
    return out;
}

QVariantList CleanerViewModel::groupItems() const
{
    QVariantList out;
    for (const auto &[group, members] : groups()) {
        QStringList ids;
        for (const CleanCategory &category : members)
            ids.append(fromUtf8(category.id.rawValue));
        out.append(QVariantMap{
            {QStringLiteral("group"), rawValue(group)},
            {QStringLiteral("categories"), ids},
        });
    }
    return out;
}

QString CleanerViewModel::byteText(double bytes) const
{
    return bytesText(toBytes(bytes));
}

QColor CleanerViewModel::sizeColor(double bytes) const
{
    return SizeColorScale::color(toBytes(bytes));
}

QVariantMap CleanerViewModel::categoryInfo(const QString &categoryId) const
{
    const CleanCategory *found = category(idOf(categoryId));
    if (found == nullptr)
        return {};
    const std::optional<QString> consequence = localizedConsequence(*found);
    return QVariantMap{
        {QStringLiteral("id"), categoryId},
        {QStringLiteral("group"), rawValue(found->group)},
        {QStringLiteral("iconName"), fromUtf8(found->iconName)},
        {QStringLiteral("risk"), rawValue(found->risk)},
        {QStringLiteral("nameKey"), fromUtf8(found->nameKey())},
        {QStringLiteral("tooltipKey"), fromUtf8(found->tooltipKey())},
        {QStringLiteral("hasConsequence"), consequence.has_value()},
        {QStringLiteral("consequence"), consequence.value_or(QString())},
        {QStringLiteral("pathSubtitle"), pathSubtitle(*found)},
    };
}

QVariantMap CleanerViewModel::categoryRow(const CleanCategory &category) const
{
    const bool isOn = m_enabled.count(category.id) != 0;
    const auto entry = m_results.find(category.id);
    const CategoryResult *result = entry == m_results.end() ? nullptr : &entry->second;
    const bool scanning = m_phase.kind == Phase::Kind::scanning;
    const bool busy = scanning || m_phase.kind == Phase::Kind::cleaning;
    const bool isScanning = scanning && result == nullptr && isOn;
    const bool narrowed = result != nullptr && isNarrowed(category.id);

    QString sizeText = QStringLiteral("\u2014");
    QString status;
    QColor statusColor = DS::darkSecondary();
    if (!isOn) {
    } else if (isScanning) {
        sizeText = QStringLiteral("\u2026");
        status = L10n::text(QStringLiteral("clean.card.scanning"));
    } else if (result != nullptr) {
        sizeText = bytesText(narrowed ? selectedBytes(category.id) : result->totalBytes());
        if (result->unavailableReason) {
            status = L10n::format(QStringLiteral("clean.card.unavailable"),
                                  {fromUtf8(*result->unavailableReason)});
            statusColor = SystemColors::orange();
        } else if (result->isEmpty()) {
            status = L10n::text(QStringLiteral("clean.card.noFiles"));
            statusColor = DS::accentGreen();
        } else if (narrowed) {
            status = L10n::format(QStringLiteral("clean.row.partial"),
                                  {static_cast<qint64>(includedFindings(category.id).size()),
                                   static_cast<qint64>(result->findings.size())});
        } else {
            status = L10n::format(QStringLiteral("clean.card.found"),
                                  {static_cast<qint64>(result->findings.size())});
        }
    }
    const bool coloured = isOn && !isScanning && result != nullptr && result->totalBytes() >= 1;
    return QVariantMap{
        {QStringLiteral("isOn"), isOn},
        {QStringLiteral("isScanning"), isScanning},
        {QStringLiteral("disabled"), busy},
        {QStringLiteral("canOpenDetail"), !busy && result != nullptr && !result->isEmpty()},
        {QStringLiteral("sizeText"), sizeText},
        {QStringLiteral("sizeColor"),
         coloured ? SizeColorScale::color(result->totalBytes()) : DS::darkSecondary()},
        {QStringLiteral("hasStatus"), !status.isEmpty()},
        {QStringLiteral("statusText"), status},
        {QStringLiteral("statusColor"), statusColor},
    };
}

QVariantMap CleanerViewModel::categoryRowState(const QString &categoryId) const
{
    const CleanCategory *found = category(idOf(categoryId));
    return found == nullptr ? QVariantMap{} : categoryRow(*found);
}

bool CleanerViewModel::isEnabledId(const QString &categoryId) const
{
    return m_enabled.count(idOf(categoryId)) != 0;
}

void CleanerViewModel::setEnabledId(const QString &categoryId, bool on)
{
    setEnabled(idOf(categoryId), on);
}

double CleanerViewModel::groupBytes(int group) const
{
    qint64 sum = 0;
    for (const CleanCategory &category : m_categories) {
        if (rawValue(category.group) != group)
            continue;
        const auto result = m_results.find(category.id);
        if (result != m_results.end())
            sum += result->second.totalBytes();
    }
    return static_cast<double>(sum);
}

bool CleanerViewModel::groupHasSafeCategories(int group) const
{
    return std::any_of(m_categories.begin(), m_categories.end(), [group](const CleanCategory &c) {
        return rawValue(c.group) == group && c.risk == RiskLevel::safeAuto;
    });
}

void CleanerViewModel::toggleSafeInGroup(int group)
{
    if (const std::optional<CategoryGroup> value = fromRawValue<CategoryGroup>(group))
        toggleSafe(*value);
}

bool CleanerViewModel::hasResult(const QString &categoryId) const
{
    return m_results.count(idOf(categoryId)) != 0;
}

double CleanerViewModel::resultBytes(const QString &categoryId) const
{
    const auto result = m_results.find(idOf(categoryId));
    return result == m_results.end() ? 0 : static_cast<double>(result->second.totalBytes());
}

int CleanerViewModel::findingCount(const QString &categoryId) const
{
    const auto result = m_results.find(idOf(categoryId));
    return result == m_results.end() ? 0 : static_cast<int>(result->second.findings.size());
}

int CleanerViewModel::includedCount(const QString &categoryId) const
{
    return static_cast<int>(includedFindings(idOf(categoryId)).size());
}

double CleanerViewModel::selectedBytesIn(const QString &categoryId) const
{
    return static_cast<double>(selectedBytes(idOf(categoryId)));
}

void CleanerViewModel::toggleAllFindingsIn(const QString &categoryId)
{
    toggleAllFindings(idOf(categoryId));
}

const Finding *CleanerViewModel::findingAtIndex(const CategoryID &category, int index) const
{
    const auto result = m_results.find(category);
    if (result == m_results.end() || index < 0
        || static_cast<std::size_t>(index) >= result->second.findings.size())
        return nullptr;
    return &result->second.findings[static_cast<std::size_t>(index)];
}

QVariantMap CleanerViewModel::findingAt(const QString &categoryId, int index) const
{
    const Finding *finding = findingAtIndex(idOf(categoryId), index);
    if (finding == nullptr)
        return {};
    return QVariantMap{
        {QStringLiteral("key"), fromUtf8(finding->stableKey())},
        {QStringLiteral("categoryId"), fromUtf8(finding->categoryID.rawValue)},
        {QStringLiteral("name"), fromUtf8(finding->displayName)},
        {QStringLiteral("path"), fromUtf8(finding->url.path())},
        {QStringLiteral("parentPath"), fromUtf8(finding->url.deletingLastPathComponent().path())},
        {QStringLiteral("hasDetail"), finding->detail.has_value()},
        {QStringLiteral("detail"), fromUtf8(finding->detail.value_or(std::string()))},
        {QStringLiteral("detailColor"),
         finding->risk == RiskLevel::userData ? SystemColors::destructiveRed()
                                              : DS::darkSecondary()},
        {QStringLiteral("sizeText"), bytesText(finding->bytes)},
        {QStringLiteral("sizeColor"), SizeColorScale::color(finding->bytes)},
    };
}

bool CleanerViewModel::isFindingIncluded(const QString &categoryId, int index) const
{
    const Finding *finding = findingAtIndex(idOf(categoryId), index);
    return finding != nullptr && isIncluded(*finding);
}

void CleanerViewModel::setFindingIncluded(const QString &categoryId, int index, bool included)
{
    if (const Finding *finding = findingAtIndex(idOf(categoryId), index)) {
        // Copies: publishing may replace what they point into.
        const std::string key = finding->stableKey();
        const CategoryID own = finding->categoryID;
        setKey(key, own, included);
    }
}

bool CleanerViewModel::canExpandFinding(const QString &categoryId, int index) const
{
    const CategoryID id = idOf(categoryId);
    const CleanCategory *shown = category(id);
    const Finding *finding = findingAtIndex(id, index);
    if (shown == nullptr || finding == nullptr || shown->removal.requiresProcess())
        return false;
    return m_files->isDirectory(finding->url);
}

void CleanerViewModel::expandFinding(const QString &categoryId, int index)
{
    const CategoryID id = idOf(categoryId);
    const CleanCategory *shown = category(id);
    const Finding *finding = findingAtIndex(id, index);
    if (shown != nullptr && finding != nullptr)
        expand(Finding(*finding), CleanCategory(*shown));
}

bool CleanerViewModel::isExpanding(const QString &key) const
{
    return m_expanding.count(toUtf8(key)) != 0;
}

bool CleanerViewModel::hasChildren(const QString &key) const
{
    const auto children = m_expansions.find(toUtf8(key));
    return children != m_expansions.end() && !children->second.empty();
}

QVariantList CleanerViewModel::childrenOf(const QString &key) const
{
    QVariantList out;
    const auto children = m_expansions.find(toUtf8(key));
    if (children == m_expansions.end())
        return out;
    for (const ExpandedChild &child : children->second) {
        out.append(QVariantMap{
            {QStringLiteral("path"), fromUtf8(child.id())},
            {QStringLiteral("name"), fromUtf8(child.displayName)},
            {QStringLiteral("sizeText"), bytesText(child.bytes)},
            {QStringLiteral("isDirectory"), child.isDirectory},
        });
    }
    return out;
}

bool CleanerViewModel::isKeyExcluded(const QString &categoryId, const QString &key) const
{
    const auto entry = m_excluded.find(idOf(categoryId));
    return entry != m_excluded.end() && entry->second.count(toUtf8(key)) != 0;
}

void CleanerViewModel::setKeyIncluded(const QString &key, const QString &categoryId, bool included)
{
    setKey(toUtf8(key), idOf(categoryId), included);
}

void CleanerViewModel::reveal(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        m_revealer.reveal(path);
}

void CleanerViewModel::openSettings(const QUrl &page)
{
    m_opener.open(page);
}

} // namespace brimvale
