/*
 * Carries out a clean as a chain of steps that hand on one shared CleanRun. clean() fixes the
 * plans and takes the slot, beginClean() reads the volume, and runNextPlan() works through the
 * plans one at a time with the removals in the background. After two pauses and two more readings,
 * finishClean() publishes everything together. The run's stop token is tested between steps, and a
 * stopped run ends without publishing its figures.
 */
#include "core/model/Uuid.h"
#include "core/removal/FileRemover.h"
#include "ui/clean/CleanerViewModel.h"
#include "ui/style/L10n.h"

#include <QPointer>

// The clean run of the Clean screen.
namespace brimvale {

// One clean run: its plans and the figures it collects before publishing them.
struct CleanerViewModel::CleanRun
{
    std::vector<std::pair<CleanCategory, RemovalPlan>> plans;
    SafetyPolicy policy;
    std::shared_ptr<const CommandExecuting> runner;
    Location home;
    // The readings are taken on the volume that holds it.
    Location root;
    // Belongs to the slot made for this run; beginClean() compares the two to see whether another
    // run has taken the slot.
    std::stop_token token;
    // The index of the plan to take next; it equals plans.size() once all have been taken.
    std::size_t next = 0;
    // Empty until beginClean() fills it, which happens before any plan runs.
    std::optional<CleanSession> session;
    // The session then starts from a placeholder, so finishClean() must not measure against it.
    bool firstReadingFailed = false;
    std::optional<VolumeSpace> secondReading;
    qint64 freed = 0;
    qint64 trashed = 0;
    // Where the trashed items went: what emptying them from the Trash frees is told once
    // every plan is done, as a file of several links goes only with its last link.
    std::vector<Location> inTrash;
    QStringList errors;
};

void CleanerViewModel::clean()
{
    if (m_phase.kind != Phase::Kind::scanDone || !hasScanResults())
        return;
    std::vector<std::pair<CleanCategory, RemovalPlan>> plans;
    for (const CleanCategory &category : selectedCategories()) {
        RemovalPlan removal = plan(category);
        // Categories with nothing to remove are left out; if none remains, the finished scan stays
        // as it is.
        if (!removal.isEmpty())
            plans.emplace_back(category, std::move(removal));
    }
    if (plans.empty())
        return;

    const Location root = runRoot();
    PathContext context(home(),
                        m_capabilities.requiresFolderGrant ? std::optional(root) : std::nullopt,
                        projectRoots());
    // The values follow the declaration order of CleanRun's fields, so a field added or moved
    // there has to be matched here. The empty token is filled in below, once the slot is new.
    auto run = std::make_shared<CleanRun>(
        CleanRun{std::move(plans),
                 SafetyPolicy::standard(context, m_capabilities.allowsAbsoluteRoots),
                 makeRunner(),
                 home(),
                 root,
                 {},
                 0,
                 std::nullopt,
                 false,
                 std::nullopt,
                 0,
                 0,
                 {},
                 {}});
    // The finished scan's slot is replaced, not stopped.
    m_slot = std::stop_source();
    run->token = m_slot.get_token();
    // At once, so that a second call before the run starts finds no finished scan.
    assignPhase(Phase::cleaning());
    // Queued, so that control returns to the event loop and the cleaning phase can be shown before
    // the volume is measured. Qt drops the call if the model is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, run] { beginClean(run); }, Qt::QueuedConnection);
}

void CleanerViewModel::beginClean(const std::shared_ptr<CleanRun> &run)
{
    // Only the run that holds the slot goes on.
    if (run->token.stop_requested() || run->token != m_slot.get_token())
        return;
    // Has to be read before the first removal, as the space gained is judged against it.
    Result<VolumeSpace, FileError> before = m_measureVolume(run->root);
    if (before) {
        run->session.emplace(std::move(before).value());
    } else {
        run->firstReadingFailed = true;
        run->session.emplace(
            VolumeSpace{run->home, 0, std::nullopt, 0, std::chrono::system_clock::now()});
    }
    runNextPlan(run);
}

// Takes one plan per call and is called again when that plan is done, so plans never overlap. With
// two plans, next goes 0, 1, 2, and the third call moves on to the Trash figure and the later
// readings.
void CleanerViewModel::runNextPlan(const std::shared_ptr<CleanRun> &run)
{
    if (run->token.stop_requested())
        return;
    if (run->next == run->plans.size()) {
        if (run->inTrash.empty()) {
            afterRemovals(run);
            return;
        }
        const std::shared_ptr<FileManager> files = m_files;
        inBackground(
            [files, where = run->inTrash] { return FileRemover::freedByRemoving(where, *files); },
            [this, run](std::int64_t trashed) {
                // Assigned, not added: this figure covers all trashed items together and replaces
                // the sum that apply built up plan by plan.
                run->trashed = trashed;
                run->session->trashPendingBytes = trashed;
                afterRemovals(run);
            });
        return;
    }
    // The index moves on as the plan is taken, so the next call finds the following one. The
    // references stay valid because the shared run is kept alive and its plans are not changed.
    const auto &[category, removal] = run->plans.at(run->next++);

    // What one plan brings back. The worker fills its own Outcome, and only apply adds it to the
    // run.
    struct Outcome
    {
        qint64 freed = 0;
        qint64 trashed = 0;
        QStringList errors;
        std::vector<Location> inTrash = {};
    };
    // Adds a plan's figures to the run and the session, then starts the next plan. Plans that
    // freed 300 and 200 bytes leave an estimate of 500.
    const auto apply = [this, run](Outcome outcome) {
        run->freed += outcome.freed;
        run->session->estimatedBytes = run->freed;
        run->trashed += outcome.trashed;
        run->session->trashPendingBytes = run->trashed;
        run->errors.append(outcome.errors);
        run->inTrash.insert(run->inTrash.end(), outcome.inTrash.begin(), outcome.inTrash.end());
        runNextPlan(run);
    };

    if (const VendorCommand *command = category.removal.command()) {
        if (!run->runner || removal.vendorItems.empty()) {
            runNextPlan(run);
            return;
        }
        // The worker gets copies of what it needs, so it reads neither the model nor the run.
        const std::shared_ptr<const CommandExecuting> runner = run->runner;
        const VendorCommand vendor = *command;
        const std::vector<VendorItem> items = removal.vendorItems;
        const std::stop_token token = run->token;
        // The id becomes an argument of the tool: "all" or an option would reach far more
        // than the one item, so only the tool's own identifier form is passed on.
        const QString refusal = L10n::text(QStringLiteral("developer.error.invalidIdentifier"));
        inBackground(
            [runner, vendor, items, token, refusal] {
                Outcome outcome;
                // A failed item adds an error line and the loop goes on. For items of 5, 7 and 9
                // bytes of which the second fails, 14 bytes count as freed and one error is kept.
                for (const VendorItem &item : items) {
                    const QString prefix =
                        QString::fromStdString(item.displayName) + QStringLiteral(": ");
                    if (!Uuid::fromString(item.id)) {
                        outcome.errors.append(prefix + refusal);
                        continue;
                    }
                    const Result<ProcessResult, RunError> ran =
                        runner->run(vendor.tool, vendor.resolvedArguments(item.id), std::nullopt,
                                    vendor.timeout, token);
                    if (!ran)
                        outcome.errors.append(prefix
                                              + QString::fromStdString(describe(ran.error())));
                    else if (ran.value().succeeded())
                        outcome.freed += item.bytes;
                    else
                        outcome.errors.append(prefix
                                              + QString::fromStdString(ran.value().stderrText()));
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
            // The values are freed, trashed and errors, in that order; inTrash starts empty and is
            // filled from the outcomes below.
            Outcome outcome{result.freedBytes, result.trashedBytes, {}};
            for (const std::string &line : result.errors)
                outcome.errors.append(QString::fromStdString(line));
            // Only items that went to the Trash give a location, the one they have there; items
            // without a kind or removed in another way are passed over.
            for (const RemovalOutcome &item : result.outcomes) {
                if (item.kind) {
                    if (const auto *trashed = std::get_if<RemovedKind::Trashed>(&item.kind->value))
                        outcome.inTrash.push_back(trashed->url);
                }
            }
            return outcome;
        },
        apply);
}

void CleanerViewModel::afterRemovals(const std::shared_ptr<CleanRun> &run)
{
    // The model may be gone when the pause ends, so the guard is tested before anything is called
    // on it.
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
    // A failed reading is no error: secondReading stays empty and the third reading can still
    // serve.
    Result<VolumeSpace, FileError> second = m_measureVolume(run->root);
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
    Result<VolumeSpace, FileError> third = m_measureVolume(run->root);
    std::optional<VolumeSpace> after;
    // Without a first reading there is nothing to compare with, so spaceAfter stays empty.
    if (!run->firstReadingFailed) {
        after = run->secondReading;
        // The reading with more available space wins: after 50, a third reading of 60 replaces it
        // and one of 40 does not. With no second reading, the third counts only if it shows at
        // least 1 byte available.
        if (third) {
            const VolumeSpace &reading = third.value();
            if (after ? reading.available() > after->available() : reading.available() >= 1)
                after = reading;
        }
    }
    CleanSession session = *run->session;
    session.spaceAfter = after;
    // The measured gain is preferred; the sum reported by the plans stands in when the session
    // cannot give one.
    const qint64 freed = session.actualFreedBytes().value_or(run->freed);

    assignSession(session);
    assignCleanErrors(run->errors);
    assignResults({});
    assignExcluded({});
    assignExpansions({});
    // Comes last, so whoever reacts to the finished phase finds the session and errors set and the
    // old scan results cleared.
    assignPhase(Phase::cleanDone(freed, run->trashed));
}

} // namespace brimvale
