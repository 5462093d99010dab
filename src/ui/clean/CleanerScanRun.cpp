/*
 * Scans the enabled categories and publishes their results as they come in. scan() clears what the
 * last run showed and settles the root folder, startScan() lists the local snapshots and builds
 * the engine on a pool thread, and applySnapshots() starts a first batch of categories; from then
 * on an applied result launches the next category while any are left. The steps share one ScanRun,
 * whose counters are used on the main thread and so need no lock. Once the run's token is stopped,
 * later steps return without publishing. The last result settles linked findings, prunes old
 * exclusions and then ends the phase.
 */
#include "core/inventory/NullSnapshotChecker.h"
#include "core/inventory/TmutilSnapshotChecker.h"
#include "core/model/CategoryCatalog.h"
#include "ui/clean/CleanerViewModel.h"
#include "ui/desktop/FolderPicker.h"
#include "ui/style/L10n.h"

#include <QPointer>
#include <QThread>
#include <algorithm>
#include <unordered_set>

// The scan run of the Clean screen.
namespace brimvale {

namespace {

// macOS sets this variable in the environment of a sandboxed app. The test is for presence, so an
// empty value counts as sandboxed too.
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
    // Null until applySnapshots() stores it, which happens before the first category is launched.
    std::shared_ptr<const ScanEngine> engine;
    // Index of the next category to launch. As `completed` counts applied results, next -
    // completed is the number of scans in flight.
    std::size_t next = 0;
    int completed = 0;
};

void CleanerViewModel::scan()
{
    // Results of an earlier run may still arrive; with its token stopped they are dropped instead
    // of landing in the fields emptied below. Exclusions and listed children stay for now, since
    // pruneStaleSelections() checks them against the new results.
    m_slot.request_stop();
    assignResults({});
    assignExpanding({});
    assignWarnings({});
    assignCleanErrors({});
    assignTrashNeedsFullDiskAccess(false);
    assignSession(std::nullopt);

    std::vector<CleanCategory> categories = selectedCategories();
    // The last category's result is what sets scanDone, so a run without categories would never
    // finish and must not start.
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
    request.startFolder = QUrl::fromLocalFile(QString::fromStdString(home().path()));
    // The answer may come after the model is gone, so this pointer is tested before `this` is
    // used. The categories are those enabled when the scan was asked for, not when the folder is
    // picked.
    const QPointer<CleanerViewModel> guard(this);
    m_picker.pickFolder(request, [this, guard, categories](const std::optional<QUrl> &folder) {
        if (!guard || !folder || !folder->isLocalFile())
            return;
        const QString path = folder->toLocalFile();
        if (!path.startsWith(QLatin1Char('/')))
            return;
        m_scopedFolder.acquire(*folder);
        startScan(Location::fromPath(path.toStdString(), true), categories);
    });
}

void CleanerViewModel::startScan(const Location &root, std::vector<CleanCategory> categories)
{
    // A stop cannot be taken back, so a run needs a new stop source. The current one is stopped
    // here as well because the folder picker may answer after another run has begun.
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
    // The work gets its own copy, which leaves the run object to the main thread.
    const std::vector<CleanCategory> scanned = run->categories;
    using Listed = std::pair<SnapshotReport, std::shared_ptr<const ScanEngine>>;
    inBackground(
        [parts, checker, files, token, scanned]() -> Listed {
            SnapshotReport report = checker->listLocalSnapshots(token);
            // The null engine tells applySnapshots() that the run ended before there was anything
            // to scan with.
            if (token.stop_requested())
                return {std::move(report), nullptr};
            // Built here: collecting the claimed roots reads folders. The run's categories
            // share their walks of the home folder.
            const ScanEngine engine(parts.policy, parts.context, parts.capabilities, parts.runner,
                                    files, CategoryCatalog::all());
            return {std::move(report),
                    std::make_shared<const ScanEngine>(engine.sharingWalks(scanned))};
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
    // With 8 processors and 3 categories this is min(4, 3) = 3. The cap at the total keeps
    // launchNextCategory() from indexing past the end.
    const int width = std::min(parallelWidth(processors), total);
    for (int i = 0; i < width; ++i)
        launchNextCategory(run);
}

void CleanerViewModel::launchNextCategory(const std::shared_ptr<ScanRun> &run)
{
    // Advancing the index here, before the work is queued, makes the next launch pick another
    // category. Callers ensure that it is in range; at() throws otherwise.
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
    // The id and the warnings are copied out first because the result is moved into the map below.
    const CategoryID id = result.categoryID;
    const std::vector<std::string> warningTexts = result.warnings;

    std::map<CategoryID, CategoryResult> results = m_results;
    results.insert_or_assign(id, std::move(result));
    assignResults(std::move(results));

    std::vector<WarningLine> warnings = m_warnings;
    for (const std::string &text : warningTexts)
        warnings.push_back(WarningLine{Uuid::random(), QString::fromStdString(text)});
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
    // With 5 categories and a width of 2, results 1 to 3 launch categories 3 to 5, results 4 and 5
    // launch nothing, and the fifth makes completed equal to total.
    if (run->next < run->categories.size())
        launchNextCategory(run);
    if (run->completed == total) {
        // Settling goes first because it may drop findings, whose exclusions pruning then removes.
        // scanDone comes last so that views told of it read the final lists.
        settleLinkedFindings();
        pruneStaleSelections();
        assignPhase(Phase::scanDone());
    }
}

// A category keeps a finding that frees nothing alone while its files' other links may lie
// in another category's findings. Once every category is in, one that frees nothing even
// with the rest of the scan (its other links lie outside, in Documents say) is not offered,
// and a list sorted by size is sorted again by what its rows show.
void CleanerViewModel::settleLinkedFindings()
{
    const auto holdsLinked = [](const CategoryResult &result) {
        return std::any_of(result.findings.begin(), result.findings.end(),
                           [](const Finding &finding) { return !finding.linkedFiles.empty(); });
    };
    if (std::none_of(m_results.begin(), m_results.end(),
                     [&](const auto &entry) { return holdsLinked(entry.second); }))
        return;
    // Findings are moved out of this copy while withRestOfScan() counts links in the untouched
    // m_results, so the figures do not depend on which rows were already dropped in this loop.
    std::map<CategoryID, CategoryResult> results = m_results;
    for (auto &[id, result] : results) {
        if (!holdsLinked(result))
            continue;
        // Each row's figure once, not at every comparison of the sort.
        std::vector<std::pair<qint64, Finding>> shown;
        for (Finding &finding : result.findings) {
            const qint64 figure = withRestOfScan(finding.bytes, finding.linkedFiles);
            // A finding without linked files stays even at 0 bytes. One with 0 bytes of its own
            // and a single 4 KB file of 3 links stays if the scan's findings hold all 3 links, and
            // goes if they hold 2.
            if (finding.linkedFiles.empty() || finding.bytes > 0 || figure > 0)
                shown.emplace_back(figure, std::move(finding));
        }
        const CleanCategory *found = category(id);
        // File-name matches keep the order they came in, as does a result whose category is not in
        // the model's list. The sort is stable, so equal figures keep their order too.
        if (found != nullptr
            && !std::holds_alternative<DiscoveryStrategy::FileNameMatch>(found->discovery.value))
            std::stable_sort(shown.begin(), shown.end(),
                             [](const auto &a, const auto &b) { return a.first > b.first; });
        result.findings.clear();
        for (auto &[figure, finding] : shown)
            result.findings.push_back(std::move(finding));
    }
    assignResults(std::move(results));
}

// Drops listed children and exclusions that no current finding answers for. An excluded key may
// name a finding or a child, so it stays if either set has it; a category left without keys loses
// its entry.
void CleanerViewModel::pruneStaleSelections()
{
    std::unordered_set<std::string> live;
    std::unordered_set<std::string> livePaths;
    for (const auto &[id, result] : m_results) {
        for (const Finding &finding : result.findings) {
            live.insert(finding.stableKey());
            livePaths.insert(finding.url.path());
        }
    }
    RemovalPlanner::Expansions expansions;
    for (const auto &[path, children] : m_expansions) {
        if (livePaths.count(path) != 0)
            expansions.emplace(path, children);
    }
    assignExpansions(std::move(expansions));

    std::unordered_set<std::string> liveChildren;
    // Read after assignExpansions(), so children of vanished findings are no longer here and
    // exclusions naming them go as well.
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

} // namespace brimvale
