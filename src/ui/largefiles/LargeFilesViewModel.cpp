/*
 * Runs the large-file screen: it scans a folder for files above a size threshold, keeps the result
 * with the user's selection, and moves selected files to the Trash. Scans run on a thread pool and
 * hand their result back to the main thread, where a stop token decides whether it is still
 * wanted; deletions run directly in the calling thread. The items, their identity texts and the
 * rows of the list model are kept in the same order, so one index serves all three. The last
 * scanned folder is remembered and feeds both the next scan and the safety policy.
 */
#include "ui/largefiles/LargeFilesViewModel.h"

#include "core/files/LocalFileManager.h"
#include "core/model/PathSpec.h"
#include "core/removal/FileRemover.h"
#include "core/scan/LargeFileScanner.h"
#include "core/text/ByteCountFormatter.h"
#include "ui/desktop/DesktopFileRevealer.h"
#include "ui/desktop/FolderAccess.h"
#include "ui/desktop/FolderPanel.h"
#include "ui/desktop/MainThread.h"
#include "ui/largefiles/LargeFileListModel.h"
#include "ui/style/L10n.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace brimvale {

namespace {

// The slider's range and step, which every threshold keeps to.
constexpr double lowestMinSizeMB = 50;
constexpr double highestMinSizeMB = 2000;
constexpr double minSizeStepMB = 50;

// Built on first use and kept until the program exits, so a pool task may still use it after the
// model that started it is gone.
LocalFileManager &localFiles()
{
    static LocalFileManager files;
    return files;
}

QUrl folderUrl(const Location &folder)
{
    return QUrl::fromLocalFile(QString::fromStdString(folder.path()));
}

QString formatted(qint64 bytes)
{
    return QString::fromStdString(formatByteCount(bytes));
}

QStringList toStringList(const std::vector<std::string> &lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string &line : lines)
        out.append(QString::fromStdString(line));
    return out;
}

} // namespace

LargeFilesViewModel::LargeFilesViewModel(AppCapabilities capabilities, QObject *parent)
    : LargeFilesViewModel(capabilities,
                          Services{localFiles(), FolderAccess::platform(),
                                   DesktopFileRevealer::platform(), nullptr,
                                   QThreadPool::globalInstance()},
                          parent)
{ }

// Without a given pool the model owns one as a child, and destroying a QThreadPool waits for its
// running tasks. The picker falls back to the panel, so the panel has to be initialized first.
LargeFilesViewModel::LargeFilesViewModel(AppCapabilities capabilities, Services services,
                                         QObject *parent)
    : QObject(parent)
    , m_capabilities(capabilities)
    , m_files(services.fileManager)
    , m_folderAccess(services.folderAccess)
    , m_revealer(services.revealer)
    , m_pool(services.pool ? services.pool : new QThreadPool(this))
    , m_panel(new FolderPanel(this))
    , m_picker(services.picker ? *services.picker : *m_panel)
    , m_itemModel(new LargeFileListModel(this))
{ }

LargeFilesViewModel::~LargeFilesViewModel()
{
    m_scanSlot.request_stop();
}

void LargeFilesViewModel::setMinSizeMB(double megabytes)
{
    // NaN would pass through the rounding and clamping, compare unequal even to itself, and later
    // reach the integer conversion in performScan.
    if (!std::isfinite(megabytes))
        return;
    // Below the range a scan would list nearly every file of the home folder.
    const double stepped = std::round(megabytes / minSizeStepMB) * minSizeStepMB;
    // Both limits are multiples of the step, so clamping after rounding stays on the grid: 130
    // gives 2.6 steps, rounds to 3 and becomes 150, while 10 rounds to 0 and is raised to 50.
    const double kept = std::clamp(stepped, lowestMinSizeMB, highestMinSizeMB);
    if (kept == m_minSizeMB)
        return;
    m_minSizeMB = kept;
    emit minSizeMBChanged();
}

QString LargeFilesViewModel::formattedMinSize() const
{
    // QString::asprintf ignores the locale, so the separator is always a full stop.
    if (m_minSizeMB >= 1000)
        return QString::asprintf("%.1f GB", m_minSizeMB / 1000);
    return QString::asprintf("%.0f MB", m_minSizeMB);
}

qint64 LargeFilesViewModel::totalBytes() const
{
    qint64 sum = 0;
    for (const LargeFileItem &item : m_items)
        sum += item.size;
    return sum;
}

QString LargeFilesViewModel::formattedTotalBytes() const
{
    return formatted(totalBytes());
}

QString LargeFilesViewModel::formattedSelectedBytes() const
{
    return formatted(selectedBytes(m_selection));
}

// Identities that are not in the list add nothing to the sum.
qint64 LargeFilesViewModel::selectedBytes(const QSet<QString> &ids) const
{
    qint64 sum = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (ids.contains(m_ids[static_cast<qsizetype>(i)]))
            sum += m_items[i].size;
    }
    return sum;
}

// Where a folder grant is needed, only the first scan asks; later ones reuse the folder scanned
// last.
void LargeFilesViewModel::scan()
{
    if (m_capabilities.requiresFolderGrant && !m_scannedRoot) {
        chooseFolderAndScan();
        return;
    }
    performScan(m_scannedRoot ? *m_scannedRoot : m_files.homeDirectory());
}

void LargeFilesViewModel::chooseFolderAndScan()
{
    FolderPicker::Request request;
    request.message = L10n::text(QStringLiteral("largeFiles.panel.message"));
    request.prompt = L10n::text(QStringLiteral("largeFiles.panel.prompt"));
    request.startFolder = folderUrl(m_scannedRoot ? *m_scannedRoot : m_files.homeDirectory());
    const QPointer<LargeFilesViewModel> guard(this);
    m_picker.pickFolder(request, [guard](const std::optional<QUrl> &folder) {
        // Declining ends here, before performScan empties anything, so the previous list stays.
        // The guard covers a model destroyed while the picker was open.
        if (!guard || !folder || !folder->isLocalFile())
            return;
        const QString path = folder->toLocalFile();
        if (!path.startsWith(QLatin1Char('/')))
            return;
        guard->performScan(Location::fromPath(path.toStdString(), true));
    });
}

void LargeFilesViewModel::performScan(const Location &root)
{
    // Tokens already handed out stay tied to the old source, so a late result of the previous scan
    // still sees the stop after the slot is replaced.
    m_scanSlot.request_stop();
    m_scanSlot = std::stop_source();

    setItems({});
    setWarnings({});
    setDeleteErrors({});
    clearSelection();
    setScanning(true);

    // Access is switched only when the folder changes; rescanning the same one keeps what was
    // started. The scope is set only if access did start, so each stop matches a successful start.
    if (!m_scannedRoot || *m_scannedRoot != root) {
        if (m_scope)
            m_folderAccess.stopAccessing(folderUrl(*m_scope));
        m_scope.reset();
        if (m_folderAccess.startAccessing(folderUrl(root)))
            m_scope = root;
    }
    // Must come before policy() below, which reads the scanned folder.
    m_scannedRoot = root;

    // Truncated toward zero: 100 gives 100,000,000.
    const auto minBytes = static_cast<std::int64_t>(m_minSizeMB * 1'000'000);
    const SafetyPolicy scanPolicy = policy();
    const std::stop_token token = m_scanSlot.get_token();
    const FileManager *files = &m_files;
    const QPointer<LargeFilesViewModel> guard(this);
    // The task works on copies of the root, threshold and policy, so changes made to the model
    // meanwhile don't affect it. The file manager is only pointed to and must outlive the task.
    m_pool->start([root, minBytes, scanPolicy, token, files, guard] {
        std::vector<std::string> lines;
        std::vector<LargeFileItem> found = LargeFileScanner::scan(
            root, minBytes, scanPolicy, *files,
            [&lines](const std::string &line) { lines.push_back(line); }, token);
        postToMainThread(
            [guard, token, found = std::move(found), lines = std::move(lines)]() mutable {
                // Checked on the main thread rather than in the task, so a cancellation or a newer
                // scan that came while the result was queued still discards it.
                if (!guard || token.stop_requested())
                    return;
                guard->finishScan(std::move(found), toStringList(lines));
            });
    });
}

// No selection needs clearing here: performScan emptied the list, and setSelected refuses
// identities that are not listed.
void LargeFilesViewModel::finishScan(std::vector<LargeFileItem> items, QStringList warnings)
{
    setItems(std::move(items));
    setWarnings(std::move(warnings));
    setScanning(false);
}

// Doesn't wait for the task; the flag drops at once and the task's result is discarded when it
// arrives.
void LargeFilesViewModel::cancelScan()
{
    m_scanSlot.request_stop();
    setScanning(false);
}

void LargeFilesViewModel::deleteSelected()
{
    std::vector<Location> urls;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_selection.contains(m_ids[static_cast<qsizetype>(i)]))
            urls.push_back(m_items[i].url);
    }
    if (urls.empty())
        return;

    const RemovalResult result =
        FileRemover::remove(urls, false, RemovalStrategy::moveToTrash(), policy(), true, m_files);

    // Only files reported as trashed leave the list. An outcome without a kind, or with another
    // kind, keeps its row.
    std::unordered_set<Location> trashed;
    for (const RemovalOutcome &outcome : result.outcomes) {
        if (outcome.kind && std::holds_alternative<RemovedKind::Trashed>(outcome.kind->value))
            trashed.insert(outcome.url);
    }
    // Splits the list in one pass, which yields the ascending positions removeAt needs: with the
    // second and fourth of four items trashed, gone is 1, 3 and kept holds the first and third.
    std::vector<std::size_t> gone;
    std::vector<LargeFileItem> kept;
    QStringList keptIds;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (trashed.count(m_items[i].url) != 0) {
            gone.push_back(i);
        } else {
            kept.push_back(m_items[i]);
            keptIds.append(m_ids[static_cast<qsizetype>(i)]);
        }
    }
    if (!gone.empty()) {
        m_items = std::move(kept);
        m_ids = std::move(keptIds);
        m_itemModel->removeAt(gone);
        emit itemsChanged();
    }
    // Items that could not be removed lose their selection too.
    clearSelection();
    setDeleteErrors(toStringList(result.errors));
}

void LargeFilesViewModel::openInFinder(const QString &id)
{
    if (const std::optional<std::size_t> at = indexOf(id))
        m_revealer.reveal(m_items[*at].url.path());
}

void LargeFilesViewModel::setSelected(const QString &id, bool selected)
{
    if (selected == m_selection.contains(id) || !indexOf(id))
        return;
    if (selected)
        m_selection.insert(id);
    else
        m_selection.remove(id);
    m_itemModel->setSelection(m_selection);
    emit selectionChanged();
}

// The scanned folder counts only where a grant is required; elsewhere the policy gets none, even
// if the user picked one.
SafetyPolicy LargeFilesViewModel::policy() const
{
    const std::optional<Location> picked =
        m_capabilities.requiresFolderGrant ? m_scannedRoot : std::nullopt;
    return SafetyPolicy::standard(PathContext(m_files.homeDirectory(), picked, {}),
                                  m_capabilities.allowsAbsoluteRoots);
}

void LargeFilesViewModel::setItems(std::vector<LargeFileItem> items)
{
    if (items.empty() && m_items.empty())
        return;
    // The identity texts are rebuilt with the items, since lookups turn a position in one into an
    // index in the other.
    m_items = std::move(items);
    m_ids.clear();
    m_ids.reserve(static_cast<qsizetype>(m_items.size()));
    for (const LargeFileItem &item : m_items)
        m_ids.append(QString::fromStdString(item.id.toString()));
    m_itemModel->reset(m_items);
    emit itemsChanged();
}

void LargeFilesViewModel::setWarnings(QStringList warnings)
{
    if (warnings == m_warnings)
        return;
    m_warnings = std::move(warnings);
    emit warningsChanged();
}

void LargeFilesViewModel::setDeleteErrors(QStringList errors)
{
    if (errors == m_deleteErrors)
        return;
    m_deleteErrors = std::move(errors);
    emit deleteErrorsChanged();
}

void LargeFilesViewModel::clearSelection()
{
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    m_itemModel->setSelection(m_selection);
    emit selectionChanged();
}

void LargeFilesViewModel::setScanning(bool scanning)
{
    if (scanning == m_isScanning)
        return;
    m_isScanning = scanning;
    emit isScanningChanged();
}

std::optional<std::size_t> LargeFilesViewModel::indexOf(const QString &id) const
{
    const qsizetype at = m_ids.indexOf(id);
    if (at < 0)
        return std::nullopt;
    return static_cast<std::size_t>(at);
}

} // namespace brimvale
