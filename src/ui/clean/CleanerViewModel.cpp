/*
 * Holds the Clean screen's state and answers what is selected and how much it would free.
 * Published fields are replaced whole through the assign functions: a caller copies the field,
 * edits the copy and hands it back, and the signal that follows also bumps a common revision.
 * Sizes and plans are not stored but computed on request from the results, the exclusions and the
 * listed children. The engine parts for a scan are put together here, while listings of children
 * run on the pool and come back to the main thread. The stop source in m_slot ties a run to the
 * model: cancelling, resetting or destroying the model stops it.
 */
#include "ui/clean/CleanerViewModel.h"

#include "core/model/CategoryCatalog.h"
#include "core/model/LinkTally.h"
#include "core/files/LocalFileManager.h"
#include "core/process/ProcessCapability.h"
#include "core/process/ProcessRunner.h"
#include "core/removal/FindingExpander.h"
#include "core/scan/VolumeProbe.h"
#include "ui/desktop/DesktopFileRevealer.h"
#include "ui/desktop/DesktopUrlOpener.h"
#include "ui/desktop/FolderAccess.h"
#include "ui/desktop/FolderPanel.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

// The Clean screen model: its categories, selection and engine, the task slot, expansions.
namespace brimvale {

namespace {

// Built on first use and kept until the process ends, because the model stores a reference to it
// and not a copy.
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

} // namespace

// The values are positional and must follow the order of the fields in Services. The empty
// functions and the 0 are replaced by defaults in the constructor below or where they are used.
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
                                0,
                                QThreadPool::globalInstance()},
                       parent)
{ }

// Members are initialized in the order the class declares them, whatever the order here. m_picker
// may refer to *m_panel because m_panel is declared before it; swapping the two declarations would
// dereference an unset pointer.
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
    , m_pool(services.pool ? services.pool : new QThreadPool(this))
    , m_ownsPool(services.pool == nullptr)
    , m_panel(new FolderPanel(this))
    , m_picker(services.picker ? *services.picker : *m_panel)
{
    // category() returns pointers into this vector, so it must not change while one is in use. The
    // stable sort keeps catalog order among equal weights, and this order carries over to groups,
    // scans and plans.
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
        // Capturing the shared file manager instead of `this` lets the function run on any thread
        // and keeps the manager alive for it.
        const std::shared_ptr<FileManager> files = m_files;
        m_measureVolume = [files](const Location &folder) {
            return VolumeProbe::measure(folder, *files);
        };
    }
    if (!m_pause) {
        m_pause = [this](std::chrono::milliseconds delay, std::function<void()> then) {
            // With `this` as context object the timer is dropped if the model is destroyed before
            // the delay has passed.
            QTimer::singleShot(delay, this, std::move(then));
        };
    }
    // Room for the widest scan, the snapshot listing and listings of children at once.
    m_pool->setMaxThreadCount(std::max(m_pool->maxThreadCount(), 8));

    // A signal missing from this list would not raise the revision, and selectedBytes, totalBytes
    // and selectedCategoryCount, which notify through it, would keep showing old values.
    for (auto signal :
         {&CleanerViewModel::enabledChanged, &CleanerViewModel::phaseChanged,
          &CleanerViewModel::resultsChanged, &CleanerViewModel::warningsChanged,
          &CleanerViewModel::cleanErrorsChanged, &CleanerViewModel::trashNeedsFullDiskAccessChanged,
          &CleanerViewModel::sessionChanged, &CleanerViewModel::snapshotsChanged,
          &CleanerViewModel::excludedChanged, &CleanerViewModel::expansionsChanged,
          &CleanerViewModel::expandingChanged})
        connect(this, signal, this, &CleanerViewModel::bumpRevision);
}

// The stop comes before the wait, so that work which checks its token can end early and the wait
// is shorter. A pool passed in from outside may hold other work and is not waited for.
CleanerViewModel::~CleanerViewModel()
{
    m_slot.request_stop();
    if (m_ownsPool)
        m_pool->waitForDone();
}

// Gives 2 for up to 3 processors, then half of them rounded down, then 6 from 12 on: 4 gives 2, 8
// gives 4, 11 gives 5. The result is at least 2 even for 0 or a negative count.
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
    // The conversion comes before the division, as integers would give 0 until the end. 2 of 3 is
    // 66.67 and shows as 66.
    return static_cast<int>(static_cast<double>(completed) / static_cast<double>(total) * 100.0);
}

double CleanerViewModel::progressFraction() const
{
    // Phases other than scanning carry a total of 0, which must not reach the division.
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

// Like the other assign functions, this does not compare with the old value: assigning an equal
// one still notifies and raises the revision.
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
    // Raised before the signal, so that a receiver sees the new number. withRestOfScan() compares
    // it to decide whether its link index is out of date, so writing m_results directly would
    // leave that index stale.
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

// The sets hold stable keys of findings and ids of listed children side by side. What is not in
// them is selected.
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
    // Groups follow the order of the enumeration, members the weight order of m_categories. A
    // group without members is left out.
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

// Walks the category list and not the enabled set, which yields the display order and passes over
// enabled ids that this build does not offer.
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

// A finding counts as included unless its key is listed, so new findings start out selected.
// Findings that share a stable key go in and out together.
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
    // An entry is removed with its last key, so an exclusion that is set and undone leaves the map
    // as it was.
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

// True if an exclusion touches something the category shows now. Keys that match neither a current
// finding nor a listed child are ignored, so a non-empty set alone is not enough. Findings are
// checked first, which often spares the walk through the children.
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
        const auto children = m_expansions.find(finding.url.path());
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
    // A named empty list keeps both branches of the conditional below lvalues of one type. With a
    // temporary in its place the findings would be copied on each call.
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
    // A file of several links whose links lie in plans of different categories counts once
    // all of them are selected.
    LinkTally links;
    qint64 sum = 0;
    // One tally has to span the whole loop; with a fresh one per category, links spread over two
    // plans would not be seen together.
    for (const CleanCategory &category : selectedCategories()) {
        const RemovalPlan planned = plan(category);
        sum += links.add(planned.estimatedBytes, planned.linkedFiles);
    }
    return sum;
}

// Counts whole results whatever is excluded in them. Disabling a category takes its share out of
// the figure while its result stays in place, so enabling it again needs no new scan.
qint64 CleanerViewModel::totalBytes() const
{
    LinkTally links;
    qint64 sum = 0;
    for (const auto &[id, result] : m_results) {
        if (m_enabled.count(id) != 0)
            sum += links.add(result.footprint());
    }
    return sum;
}

qint64 CleanerViewModel::withRestOfScan(std::int64_t bytes, const std::vector<LinkedFile> &linked,
                                        const Finding *holder) const
{
    if (linked.empty())
        return bytes;
    // The link index covers the findings of all results, enabled or not, and is built once per
    // change of the results. Its revision starts at -1 and that of the results at 0, so the first
    // call with linked files builds it.
    if (m_scanLinksRevision != m_resultsRevision) {
        m_scanLinks.clear();
        for (const auto &[id, result] : m_results) {
            for (const Finding &finding : result.findings) {
                for (const LinkedFile &file : finding.linkedFiles)
                    m_scanLinks[file.identity] += file.linksInside;
            }
        }
        m_scanLinksRevision = m_resultsRevision;
    }
    qint64 sum = bytes;
    for (const LinkedFile &file : linked) {
        // A file the holder does not list has all of its links in the holder (its list is
        // ordered by identity).
        const bool heldWhole = holder != nullptr
            && !std::binary_search(holder->linkedFiles.begin(), holder->linkedFiles.end(), file,
                                   LinkedFile::byIdentity);
        // A file's bytes are freed when its last link goes. With 3 links, 1 in this finding and 2
        // in another, the index holds 3 and the bytes are added; with the third link outside the
        // scan it holds 2 and they are not. Both findings get the bytes in the first case, so row
        // figures may add up to more than the total.
        const auto found = m_scanLinks.find(file.identity);
        if (heldWhole || (found != m_scanLinks.end() && found->second >= file.linkCount))
            sum += file.bytes;
    }
    return sum;
}

bool CleanerViewModel::hasScanResults() const
{
    return std::any_of(m_results.begin(), m_results.end(),
                       [](const auto &entry) { return !entry.second.isEmpty(); });
}

// Removes the exclusions of findings and of listed children alike, as both lie in the same entry.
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
    // With 3 findings of which 1 is excluded, 2 != 3 brings everything back; a second call finds 3
    // == 3 and excludes them all. An excluded child does not make this test fail, since it
    // compares findings. Without a result both sides are 0 and the next check returns.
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
    // Decided once before the loop, which changes m_enabled as it goes. With 2 of 3 enabled the
    // third is added, and the next call disables all three. For a group without such categories
    // this is true, but the loop then has nothing to do.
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

// Scans and listings of children both take their root from here once a folder has been picked, so
// both work under the same folder.
Location CleanerViewModel::runRoot() const
{
    if (const std::optional<QUrl> &picked = m_scopedFolder.url())
        return Location::fromPath(picked->toLocalFile().toStdString(), true);
    return home();
}

// Looks up a fixed set of folder names directly under the home folder, even when another folder
// was picked. The disk is asked on each call, so a folder created since the last run is found.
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

// Null means that no tools may be run; startScan() then falls back to the checker that needs none.
// The constructor made sure that m_makeRunner is callable.
std::shared_ptr<const CommandExecuting> CleanerViewModel::makeRunner() const
{
    return m_capabilities.allowsSubprocess ? m_makeRunner() : nullptr;
}

CleanerViewModel::EngineParts CleanerViewModel::makeEngine(const Location &root) const
{
    // The root counts only in a build that needs a folder grant; otherwise the context is made
    // from the home folder and the project roots alone.
    PathContext context(home(),
                        m_capabilities.requiresFolderGrant ? std::optional(root) : std::nullopt,
                        projectRoots());
    // The policy is made from the context, so this has to happen before the context is moved into
    // the returned parts.
    SafetyPolicy policy = SafetyPolicy::standard(context, m_capabilities.allowsAbsoluteRoots);
    return EngineParts{std::move(policy), std::move(context), scanCapabilities(m_capabilities),
                       makeRunner()};
}

// ---- Task slot --------------------------------------------------------------------------

void CleanerViewModel::cancel()
{
    // This asks the work to stop and does not wait for it; what it still delivers is dropped by
    // the token check. The results applied so far stay on screen.
    m_slot.request_stop();
    assignPhase(Phase::idle());
}

// Returns the screen to its state before a scan, except that the enabled categories and the
// snapshot report are kept. The cancel comes first, so that a late scan result cannot refill the
// fields emptied after it.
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
    // By the finding's own path: the build folders of one project share their stable key.
    const std::string key = finding.url.path();
    // A second request does nothing while the children are listed or their listing is under way.
    // The key is entered in m_expanding before the work starts, which closes the gap between the
    // two.
    if (m_expansions.count(key) != 0 || m_expanding.count(key) != 0)
        return;
    std::set<std::string> expanding = m_expanding;
    expanding.insert(key);
    assignExpanding(std::move(expanding));

    // The root, context and policy are made here because they read members of the model. The work
    // receives copies and does not touch the model from the pool thread.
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
                     // Both fields are copied again now and not captured at the start, as other
                     // listings may have begun or ended in between and would be lost. The key may
                     // be gone already if a scan or a reset emptied the set; erasing it then has
                     // no effect.
                     std::set<std::string> listing = m_expanding;
                     listing.erase(key);
                     assignExpanding(std::move(listing));
                     // Without a value no entry is made, so expanding the finding again starts a
                     // new listing. An empty list is stored and counts as listed.
                     if (children) {
                         RemovalPlanner::Expansions expansions = m_expansions;
                         expansions.insert_or_assign(key, std::move(*children));
                         assignExpansions(std::move(expansions));
                     }
                 });
}

} // namespace brimvale
