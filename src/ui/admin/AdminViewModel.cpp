/*
 * Keeps the list of entries and the selected paths, and turns scanning, removal and maintenance
 * into one command line each, handed to run(). That method blocks a pool thread on the runner,
 * then posts the outcome to the main thread, where the caller's completion changes the state. The
 * worker touches the runner and its own captures, not the model. The selection holds path bytes
 * while QML holds item keys, so a key is resolved through entryAt() before it is used. The setters
 * compare before they assign, so a signal means that a value really changed.
 */
#include "ui/admin/AdminViewModel.h"

#include "core/text/ByteCountFormatter.h"
#include "ui/admin/AdministratorScriptRunner.h"
#include "ui/admin/PkexecScriptRunner.h"
#include "ui/desktop/DesktopFileRevealer.h"
#include "ui/desktop/ItemKey.h"
#include "ui/desktop/MainThread.h"
#include "ui/style/SizeColorScale.h"

#include <QPointer>
#include <QThreadPool>
#include <QVariantMap>
#include <algorithm>
#include <set>

namespace brimvale {

namespace {

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

} // namespace

AdminViewModel::AdminViewModel(QObject *parent)
    : AdminViewModel(PkexecScriptRunner::platform(), DesktopFileRevealer::platform(),
                     *QThreadPool::globalInstance(), parent)
{ }

// The pool is a child object, so ~QObject deletes it and QThreadPool's destructor waits for a
// running script. The runner therefore has to outlive the model.
AdminViewModel::AdminViewModel(AdministratorScriptRunner &runner, FileRevealer &revealer,
                               QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_revealer(revealer)
    , m_pool(new QThreadPool(this))
{ }

// The pool may outlive the model, and a queued task keeps a plain pointer to the runner, so the
// runner must last until the last script has ended.
AdminViewModel::AdminViewModel(AdministratorScriptRunner &runner, FileRevealer &revealer,
                               QThreadPool &pool, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_revealer(revealer)
    , m_pool(&pool)
{ }

AdminViewModel::~AdminViewModel() = default;

QVariantList AdminViewModel::entryItems() const
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const PrivilegedEntry &entry : m_entries) {
        // Name and folder are for display: fromStdString() replaces bytes that are not UTF-8.
        // Lookups go by the key, which entryAt() turns back into the path's bytes.
        out.append(QVariantMap{
            {QStringLiteral("key"), ItemKey::of(entry.url.path())},
            {QStringLiteral("name"), text(entry.displayName)},
            {QStringLiteral("folder"), text(entry.url.deletingLastPathComponent().path())},
            {QStringLiteral("size"), text(formatByteCount(entry.bytes))},
        });
    }
    return out;
}

QStringList AdminViewModel::selectionList() const
{
    QStringList out;
    for (const std::string &path : m_selection)
        out.append(ItemKey::of(path));
    return out;
}

std::vector<PrivilegedEntry> AdminViewModel::selectedEntries() const
{
    // Each path once, should a listing ever name one twice.
    std::vector<PrivilegedEntry> out;
    // Selected paths that are not listed drop out here. With entries /a, /b, /a and the selection
    // {/a, /c}, the result is the first /a alone.
    std::set<std::string> taken;
    for (const PrivilegedEntry &entry : m_entries) {
        if (m_selection.count(entry.url.path()) != 0 && taken.insert(entry.url.path()).second)
            out.push_back(entry);
    }
    return out;
}

qint64 AdminViewModel::selectedBytes() const
{
    qint64 sum = 0;
    for (const PrivilegedEntry &entry : selectedEntries())
        sum += entry.bytes;
    return sum;
}

QString AdminViewModel::formattedSelectedBytes() const
{
    return text(formatByteCount(selectedBytes()));
}

qint64 AdminViewModel::totalBytes() const
{
    // Sums the plain list, so a path listed twice counts twice here but once in selectedBytes().
    qint64 sum = 0;
    for (const PrivilegedEntry &entry : m_entries)
        sum += entry.bytes;
    return sum;
}

QString AdminViewModel::formattedTotalBytes() const
{
    return text(formatByteCount(totalBytes()));
}

QColor AdminViewModel::totalColor() const
{
    return SizeColorScale::color(totalBytes());
}

void AdminViewModel::toggle(const QString &key)
{
    const PrivilegedEntry *entry = entryAt(key);
    if (entry == nullptr)
        return;
    // The change is made on a copy, as setSelection() compares it with the current set to decide
    // whether to signal. erase() returns 0 for a path that was not selected, which is then
    // inserted.
    std::set<std::string> selection = m_selection;
    if (selection.erase(entry->url.path()) == 0)
        selection.insert(entry->url.path());
    setSelection(std::move(selection));
}

void AdminViewModel::scan()
{
    // du exits non-zero for a missing root or one unreadable entry, and its complaints go to
    // /dev/null: what it listed is the listing all the same.
    run(
        // NUL-ended records: a name holding a line break cannot pass for another entry.
        PrivilegedInventory::listRecordsCommand(PrivilegedInventory::allowedRoots()),
        [](AdminViewModel &model, const std::string &output) {
            model.setEntries(PrivilegedInventory::parseDuOutput(output));
            // Cleared even when the new list equals the old one, so a finished scan starts with
            // nothing selected.
            model.setSelection({});
            // Set by the first listing and not reset afterwards; the signal comes last, when the
            // entries are already in place.
            if (!model.m_hasScanned) {
                model.m_hasScanned = true;
                emit model.hasScannedChanged();
            }
        },
        NonZeroExit::output);
}

void AdminViewModel::removeSelected()
{
    std::vector<Location> urls;
    for (const PrivilegedEntry &entry : selectedEntries())
        urls.push_back(entry.url);
    const std::optional<std::string> command =
        PrivilegedInventory::removeCommand(urls, PrivilegedInventory::allowedRoots());
    // Leaves before run(), so a refused selection changes neither the running flag nor the last
    // error.
    if (!command)
        return;
    // The user can toggle rows while the command runs, so the completion goes by the selection as
    // it was at the start. If /x is being removed and /y is ticked meanwhile, only /x leaves the
    // list, though the selection is then cleared as a whole.
    const std::set<std::string> removed = m_selection;
    run(*command, [removed](AdminViewModel &model, const std::string &) {
        std::vector<PrivilegedEntry> kept;
        for (const PrivilegedEntry &entry : model.m_entries) {
            if (removed.count(entry.url.path()) == 0)
                kept.push_back(entry);
        }
        model.setEntries(std::move(kept));
        model.setSelection({});
    });
}

void AdminViewModel::runMaintenance(PrivilegedInventory::Maintenance kind)
{
    // The completion is empty because the output is not shown; the run is visible through
    // isRunning and lastError alone.
    run(std::string(PrivilegedInventory::command(kind)),
        [](AdminViewModel &, const std::string &) {});
}

void AdminViewModel::runMaintenance(const QString &kind)
{
    if (const auto value = fromRawValue<PrivilegedInventory::Maintenance>(kind.toStdString()))
        runMaintenance(*value);
}

void AdminViewModel::reveal(const QString &key)
{
    if (const PrivilegedEntry *entry = entryAt(key))
        m_revealer.reveal(entry->url.path());
}

void AdminViewModel::run(const std::string &command, Completion then, NonZeroExit nonZeroExit)
{
    setRunning(true);
    setLastError(std::nullopt);

    AdministratorScriptRunner *runner = &m_runner;
    // The guard is tested on the main thread only, where the model lives, so the model cannot go
    // between the test and its use.
    const QPointer<AdminViewModel> guard(this);
    m_pool->start([command, then = std::move(then), nonZeroExit, runner, guard] {
        AdministratorScriptOutcome outcome = runner->run(command);
        postToMainThread([guard, then, nonZeroExit, outcome = std::move(outcome)] {
            if (!guard)
                return;
            AdminViewModel &model = *guard;
            // Comes before the early returns below, so a cancelled or failed run also ends the
            // running state.
            model.setRunning(false);
            // A dismissed prompt is neither success nor failure, whatever came with it.
            if (outcome.cancelled)
                return;
            // A listing that exits with status 1 has a message and commandRan set, so its output
            // is used and the message dropped. If the command was never started, commandRan is
            // false and the message is shown even for a listing.
            const bool outputCounts = outcome.commandRan && nonZeroExit == NonZeroExit::output;
            if (outcome.message && !outputCounts) {
                model.setLastError(text(*outcome.message));
                return;
            }
            then(model, outcome.output);
        });
    });
}

void AdminViewModel::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit isRunningChanged();
}

void AdminViewModel::setLastError(std::optional<QString> error)
{
    if (error == m_lastError)
        return;
    m_lastError = std::move(error);
    emit lastErrorChanged();
}

void AdminViewModel::setEntries(std::vector<PrivilegedEntry> entries)
{
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    emit entriesChanged();
    // The selected figures are derived from the entries as well.
    emit selectionChanged();
}

void AdminViewModel::setSelection(std::set<std::string> selection)
{
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

// The pointer goes into m_entries and holds only until the list is next replaced, so callers use
// it at once and do not keep it. Null stands for a key that does not decode or a path that is not
// listed.
const PrivilegedEntry *AdminViewModel::entryAt(const QString &key) const
{
    const std::optional<std::string> path = ItemKey::bytes(key);
    if (!path)
        return nullptr;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const PrivilegedEntry &e) { return e.url.path() == *path; });
    return it == m_entries.end() ? nullptr : &*it;
}

} // namespace brimvale
