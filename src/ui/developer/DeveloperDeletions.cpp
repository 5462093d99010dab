/*
 * Keeps the developer screen's selections and deletes what is selected. Simulators, runtimes and
 * stale records are gathered into a batch that startBatch() works through on the pool, by running
 * a tool or, for simulators without a runner, by removing their folders. The outcome is posted to
 * the main thread, where finishBatch() drops the deleted rows, clears the selection and publishes
 * the errors and the count. Android devices skip the batch: they go to the trash directly on the
 * calling thread.
 */
#include "core/model/PathSpec.h"
#include "core/process/ProcessRunner.h"
#include "core/removal/FileRemover.h"
#include "ui/desktop/ItemKey.h"
#include "ui/desktop/MainThread.h"
#include "ui/developer/DeveloperViewModel.h"
#include "ui/style/L10n.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <unordered_set>

// The developer screen's selection and its deletions.
namespace brimvale {

namespace {

// These limits apply to one command, not to a batch; the commands of a batch run one after
// another, so their limits add up.
constexpr double simulatorDeleteTimeout = 120;
constexpr double runtimeDeleteTimeout = 300;
constexpr double staleDeleteTimeout = 60;

// erase() reports how many keys it removed, and 0 means the value was not selected yet. With {A,
// B}, toggling B leaves {A}, and toggling it again restores {A, B}.
template<class Key>
void toggle(std::set<Key> &selection, const Key &value)
{
    if (selection.erase(value) == 0)
        selection.insert(value);
}

// Drops the items whose key is in `done`; the others keep their order.
template<class Item, class KeyOf>
bool removeDone(std::vector<Item> &items, const std::set<std::string> &done, KeyOf keyOf)
{
    // For items a, b, c and `done` {b}, a and c move to the front and `gone` points at the third
    // slot, which is then erased. When nothing matches, the result is false and the caller emits
    // no change.
    const auto gone = std::remove_if(
        items.begin(), items.end(), [&](const Item &item) { return done.count(keyOf(item)) != 0; });
    if (gone == items.end())
        return false;
    items.erase(gone, items.end());
    return true;
}

} // namespace

// Selection

void DeveloperViewModel::toggleSimulator(const QString &key)
{
    // A text that is no key changes nothing and emits nothing. The id is not looked up in the
    // list, so the selection may hold an id without a row; the deletions and the sums skip it.
    if (const std::optional<std::string> id = ItemKey::bytes(key)) {
        toggle(m_selectedSimulators, *id);
        emit selectedSimulatorsChanged();
    }
}

void DeveloperViewModel::toggleRuntime(const QString &key)
{
    if (const std::optional<std::string> id = ItemKey::bytes(key)) {
        toggle(m_selectedRuntimes, *id);
        emit selectedRuntimesChanged();
    }
}

void DeveloperViewModel::toggleStaleRecord(const QString &key)
{
    if (const std::optional<std::string> udid = ItemKey::bytes(key)) {
        toggle(m_selectedStale, *udid);
        emit selectedStaleChanged();
    }
}

void DeveloperViewModel::toggleAVD(const Uuid &id)
{
    toggle(m_selectedAVDs, id);
    emit selectedAVDsChanged();
}

void DeveloperViewModel::toggleAVD(const QString &id)
{
    // The view passes the id as text; one that does not parse as a UUID is ignored.
    if (const std::optional<Uuid> uuid = Uuid::fromString(id.toStdString()))
        toggleAVD(*uuid);
}

void DeveloperViewModel::selectAllStaleRecords()
{
    // Replaces the selection instead of adding to it, so ids without a row drop out.
    std::set<std::string> all;
    for (const StaleSimulatorRecord &record : m_staleRecords)
        all.insert(record.udid);
    m_selectedStale = std::move(all);
    emit selectedStaleChanged();
}

// Deletions

std::shared_ptr<const CommandExecuting> DeveloperViewModel::makeRunner() const
{
    // A null runner means that no command may run: simulators then fall back on removing folders,
    // and the two other batches are not started at all.
    if (!m_capabilities.allowsSubprocess)
        return nullptr;
    if (m_makeRunner)
        return m_makeRunner();
    return std::make_shared<ProcessRunner>();
}

SafetyPolicy DeveloperViewModel::deletionPolicy(const std::optional<Location> &scope) const
{
    // Built for each deletion, so it carries the scope that the latest finished scan recorded, or
    // none if that scan got no access.
    return SafetyPolicy::standard(PathContext(m_files.homeDirectory(), scope, {}),
                                  m_capabilities.allowsAbsoluteRoots);
}

bool DeveloperViewModel::isToolIdentifier(const std::string &text)
{
    return Uuid::fromString(text).has_value();
}

void DeveloperViewModel::deleteSelectedSimulators()
{
    std::vector<BatchItem> items;
    // Walking the rows rather than the selection keeps the order of the list and leaves out
    // selected ids that have no row.
    for (const SimulatorDevice &device : m_simulators) {
        if (m_selectedSimulators.count(device.id) != 0)
            items.push_back({device.id,
                             device.name,
                             {"simctl", "delete", device.id},
                             simulatorDeleteTimeout,
                             device.url,
                             std::nullopt});
    }
    if (items.empty())
        return;
    std::shared_ptr<const CommandExecuting> runner = makeRunner();
    // Exactly one of runner and policy is set, and that decides how startBatch() deletes: by the
    // tool with the arguments, or by the remover with the folder.
    std::optional<SafetyPolicy> policy;
    if (!runner)
        policy = deletionPolicy(m_xcodeScope);
    startBatch(BatchKind::simulators, std::move(items), std::move(runner), std::move(policy));
}

void DeveloperViewModel::deleteSelectedRuntimes()
{
    // The items of this batch carry an empty Location, so without the tool there is no folder to
    // remove instead.
    if (!m_capabilities.allowsSubprocess)
        return;
    std::vector<BatchItem> items;
    for (const SimulatorRuntime &runtime : m_orphanedRuntimes) {
        if (m_selectedRuntimes.count(runtime.id) != 0)
            items.push_back({runtime.id,
                             runtime.name,
                             {"simctl", "runtime", "delete", runtime.id},
                             runtimeDeleteTimeout,
                             Location(),
                             std::nullopt});
    }
    if (items.empty())
        return;
    startBatch(BatchKind::runtimes, std::move(items), makeRunner(), std::nullopt);
}

void DeveloperViewModel::deleteSelectedStaleRecords()
{
    // As with runtimes, a record can be deleted by the tool alone.
    if (!m_capabilities.allowsSubprocess)
        return;
    std::vector<BatchItem> items;
    for (const StaleSimulatorRecord &record : m_staleRecords) {
        if (m_selectedStale.count(record.udid) != 0)
            items.push_back({record.udid,
                             record.name,
                             {"simctl", "delete", record.udid},
                             staleDeleteTimeout,
                             Location(),
                             std::nullopt});
    }
    if (items.empty())
        return;
    startBatch(BatchKind::staleRecords, std::move(items), makeRunner(), std::nullopt);
}

void DeveloperViewModel::startBatch(BatchKind kind, std::vector<BatchItem> items,
                                    std::shared_ptr<const CommandExecuting> runner,
                                    std::optional<SafetyPolicy> policy)
{
    // The key is passed to the tool as an argument, so one that is no UUID is refused here. Only
    // that item is skipped; the rest of the batch still runs. Without a runner no key reaches a
    // tool, and the check is left out.
    if (runner) {
        const std::string refusal =
            L10n::text(QStringLiteral("developer.error.invalidIdentifier")).toStdString();
        for (BatchItem &item : items) {
            if (!isToolIdentifier(item.key))
                item.refusal = refusal;
        }
    }
    FileManager *files = &m_files;
    // The model may be destroyed while the batch runs. The task therefore owns its items and never
    // touches `this`; the guard is looked at on the main thread.
    const QPointer<DeveloperViewModel> guard(this);
    // Off the main thread: the tool blocks its caller, and a device folder may be large.
    // Nothing cancels a batch.
    m_pool->start([kind, items = std::move(items), runner = std::move(runner),
                   policy = std::move(policy), files, guard] {
        // Holds keys, not names, because finishBatch() matches the rows by key and two items may
        // share a name.
        std::set<std::string> done;
        QStringList lines;
        const auto line = [&lines](const std::string &name, const std::string &rest) {
            lines.append(QString::fromStdString(name + ": " + rest));
        };
        for (const BatchItem &item : items) {
            if (item.refusal) {
                line(item.name, *item.refusal);
            } else if (runner) {
                const auto run =
                    runner->run(ToolID::xcrun, item.arguments, std::nullopt, item.timeout);
                // Two failures are told apart: a command that gave no result is described by its
                // error, while one that ran and failed is reported by what it wrote to its error
                // stream.
                if (!run)
                    line(item.name, describe(run.error()));
                else if (!run.value().succeeded())
                    line(item.name, run.value().stderrText());
                else
                    done.insert(item.key);
            } else if (policy) {
                // One folder per call, so that the removed count speaks for this item alone.
                const RemovalResult removed = FileRemover::remove(
                    {item.url}, false, RemovalStrategy::deleteImmediately(), policy, false, *files);
                if (removed.removedCount > 0)
                    done.insert(item.key);
                for (const std::string &error : removed.errors)
                    lines.append(QString::fromStdString(error));
            }
        }
        // The guard is tested inside the posted work, on the thread that the model lives on, so
        // the model cannot vanish between the test and the call.
        postToMainThread([guard, kind, done = std::move(done), lines = std::move(lines)]() mutable {
            if (guard)
                guard->finishBatch(kind, done, std::move(lines));
        });
    });
}

void DeveloperViewModel::finishBatch(BatchKind kind, const std::set<std::string> &done,
                                     QStringList lines)
{
    // The lists may have been replaced by a scan while the batch ran; matching by key then removes
    // just the rows still there.
    switch (kind) {
    case BatchKind::simulators:
        if (removeDone(m_simulators, done, [](const SimulatorDevice &d) { return d.id; }))
            emit simulatorsChanged();
        // The whole selection goes, failed items included: they keep their row but must be
        // selected again for another try.
        clearSelectedSimulators();
        break;
    case BatchKind::runtimes:
        if (removeDone(m_orphanedRuntimes, done, [](const SimulatorRuntime &r) { return r.id; }))
            emit orphanedRuntimesChanged();
        clearSelectedRuntimes();
        break;
    case BatchKind::staleRecords:
        if (removeDone(m_staleRecords, done, [](const StaleSimulatorRecord &r) { return r.udid; }))
            emit staleRecordsChanged();
        clearSelectedStale();
        break;
    }
    // Set after every batch, so one without errors clears the messages of the batch before.
    setDeleteErrors(std::move(lines));
    // Sent even when nothing was deleted, with 0. It counts the deleted items, not the rows that
    // were dropped.
    emit deletionsFinished(static_cast<int>(done.size()));
}

void DeveloperViewModel::deleteSelectedAVDs()
{
    std::vector<Location> paths;
    for (const AndroidAVD &avd : m_avds) {
        if (m_selectedAVDs.count(avd.id) != 0) {
            // A device is two paths, its folder and its ini file, and both are handed over in one
            // call.
            paths.push_back(avd.avdURL);
            paths.push_back(avd.iniURL);
        }
    }
    if (paths.empty())
        return;
    const RemovalResult result =
        FileRemover::remove(paths, false, RemovalStrategy::moveToTrash(),
                            deletionPolicy(m_androidScope), false, m_files);

    // The folder decides whether a row goes; the outcome of the ini file has no say in it. An item
    // counts only if it was really moved to the trash.
    std::unordered_set<Location> trashed;
    for (const RemovalOutcome &outcome : result.outcomes) {
        if (outcome.kind && std::holds_alternative<RemovedKind::Trashed>(outcome.kind->value))
            trashed.insert(outcome.url);
    }
    const auto gone = std::remove_if(m_avds.begin(), m_avds.end(), [&](const AndroidAVD &avd) {
        return trashed.count(avd.avdURL) != 0;
    });
    // Counts devices, not paths: two devices trashed with their four paths give 2. It has to be
    // taken before erase(), which invalidates `gone`.
    const auto removed = static_cast<int>(m_avds.end() - gone);
    if (gone != m_avds.end()) {
        m_avds.erase(gone, m_avds.end());
        emit avdsChanged();
    }
    clearSelectedAVDs();
    QStringList lines;
    for (const std::string &error : result.errors)
        lines.append(QString::fromStdString(error));
    setDeleteErrors(std::move(lines));
    emit deletionsFinished(removed);
}

void DeveloperViewModel::dismissDeleteErrors()
{
    setDeleteErrors({});
}

} // namespace brimvale
