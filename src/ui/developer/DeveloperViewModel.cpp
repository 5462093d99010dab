/*
 * Builds the developer screen model and turns its state into what the views read. Lists become
 * maps that hold raw values beside formatted ones, selections become lists of keys, and the sizes
 * of the selected items are added up at each read instead of being stored. The setters and clear
 * methods, which the scans and deletions call, change the state first and then emit, and they stay
 * silent when there is nothing to announce. The constructor links the list and selection signals
 * to those of the sums.
 */
#include "ui/developer/DeveloperViewModel.h"

#include "core/files/LocalFileManager.h"
#include "core/text/ByteCountFormatter.h"
#include "ui/desktop/DesktopFileRevealer.h"
#include "ui/desktop/FolderAccess.h"
#include "ui/desktop/FolderPanel.h"
#include "ui/desktop/ItemKey.h"
#include "ui/style/SizeColorScale.h"

#include <QThreadPool>
#include <QVariantMap>

// The developer screen model: construction, what the views read, revealing, published changes.
namespace brimvale {

namespace {

// Not tied to the life of a model, because a task on the pool may still read through it after its
// model is gone.
LocalFileManager &localFiles()
{
    static LocalFileManager files;
    return files;
}

// As item keys, which the rows compare with theirs.
QStringList sortedKeys(const std::set<std::string> &values)
{
    // The set is already ordered, so no sort is needed. The order is that of the raw bytes, which
    // need not be the order of the encoded keys.
    QStringList out;
    for (const std::string &value : values)
        out.append(ItemKey::of(value));
    return out;
}

// An empty list replacing an empty one is no change to publish.
template<class Item>
bool replaced(std::vector<Item> &current, std::vector<Item> next)
{
    // Anything else counts as a change, even a list equal to the current one, because the elements
    // are not compared.
    if (next.empty() && current.empty())
        return false;
    current = std::move(next);
    return true;
}

template<class Key>
bool emptied(std::set<Key> &selection)
{
    // The result tells the caller whether to emit, so clearing an empty selection stays silent.
    if (selection.empty())
        return false;
    selection.clear();
    return true;
}

} // namespace

// The nulls leave the runner factory, the pool and the picker to their defaults: a ProcessRunner,
// the global thread pool and the model's own panel.
DeveloperViewModel::DeveloperViewModel(AppCapabilities capabilities, QObject *parent)
    : DeveloperViewModel(capabilities,
                         Services{localFiles(), FolderAccess::platform(),
                                  DesktopFileRevealer::platform(), nullptr, nullptr, nullptr},
                         parent)
{ }

// The panel is created even if another picker is passed in, and as a child object it is deleted
// with the model. Members are initialised in the order of their declaration, so the panel has to
// be declared before the picker, which may refer to it.
DeveloperViewModel::DeveloperViewModel(AppCapabilities capabilities, Services services,
                                       QObject *parent)
    : QObject(parent)
    , m_capabilities(capabilities)
    , m_files(services.fileManager)
    , m_folderAccess(services.folderAccess)
    , m_revealer(services.revealer)
    , m_makeRunner(std::move(services.makeRunner))
    , m_pool(services.pool ? services.pool : QThreadPool::globalInstance())
    , m_panel(new FolderPanel(this))
    , m_picker(services.picker ? *services.picker : *m_panel)
{
    // The sums are read afresh; they change whenever their list or selection does.
    connect(this, &DeveloperViewModel::simulatorsChanged, this,
            &DeveloperViewModel::selectedSimulatorBytesChanged);
    // Signals are connected to signals. When a list and its selection both change, the sum is
    // announced twice, which costs a second read.
    connect(this, &DeveloperViewModel::selectedSimulatorsChanged, this,
            &DeveloperViewModel::selectedSimulatorBytesChanged);
    connect(this, &DeveloperViewModel::orphanedRuntimesChanged, this,
            &DeveloperViewModel::selectedRuntimeBytesChanged);
    connect(this, &DeveloperViewModel::selectedRuntimesChanged, this,
            &DeveloperViewModel::selectedRuntimeBytesChanged);
    connect(this, &DeveloperViewModel::avdsChanged, this,
            &DeveloperViewModel::selectedAVDBytesChanged);
    connect(this, &DeveloperViewModel::selectedAVDsChanged, this,
            &DeveloperViewModel::selectedAVDBytesChanged);
}

DeveloperViewModel::~DeveloperViewModel()
{
    // Asks a running scan to stop but does not wait for it; what it posts later finds an empty
    // guard and is dropped.
    m_scanSlot.request_stop();
}

QVariantList DeveloperViewModel::simulatorItems() const
{
    QVariantList out;
    for (const SimulatorDevice &device : m_simulators) {
        // `id` is text to show and may not survive the way back to bytes; `key` is what
        // toggleSimulator() and revealSimulator() expect. The size is given as a number, as text
        // and as a color, all from the same value.
        out.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(device.id)},
            {QStringLiteral("key"), ItemKey::of(device.id)},
            {QStringLiteral("name"), QString::fromStdString(device.name)},
            {QStringLiteral("runtimeDisplay"), QString::fromStdString(device.runtimeDisplay())},
            {QStringLiteral("isShutdown"), device.isShutdown},
            {QStringLiteral("size"), qint64(device.size)},
            {QStringLiteral("formattedSize"), QString::fromStdString(device.formattedSize())},
            {QStringLiteral("sizeColor"), SizeColorScale::color(device.size)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::avdItems() const
{
    QVariantList out;
    for (const AndroidAVD &avd : m_avds) {
        // There is no separate key here: the id is a UUID, whose text form parses back to the same
        // value.
        out.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(avd.id.toString())},
            {QStringLiteral("name"), QString::fromStdString(avd.name)},
            {QStringLiteral("target"), QString::fromStdString(avd.target)},
            {QStringLiteral("folder"), QString::fromStdString(avd.avdURL.path())},
            {QStringLiteral("size"), qint64(avd.size)},
            {QStringLiteral("formattedSize"), QString::fromStdString(avd.formattedSize())},
            {QStringLiteral("sizeColor"), SizeColorScale::color(avd.size)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::studioItems() const
{
    QVariantList out;
    for (const AndroidStudioVersion &version : m_studioVersions) {
        // The preferences folder is optional. Without one, `hasPrefs` is false and `prefsName` is
        // an empty string, so a view need not deal with a missing entry.
        out.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(version.id.toString())},
            {QStringLiteral("label"), QString::fromStdString(version.label)},
            {QStringLiteral("hasPrefs"), version.prefsURL.has_value()},
            {QStringLiteral("prefsName"),
             version.prefsURL ? QString::fromStdString(version.prefsURL->lastPathComponent())
                              : QString()},
            {QStringLiteral("size"), qint64(version.totalSize)},
            {QStringLiteral("formattedSize"), QString::fromStdString(version.formattedSize())},
            {QStringLiteral("sizeColor"), SizeColorScale::color(version.totalSize)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::runtimeItems() const
{
    QVariantList out;
    for (const SimulatorRuntime &runtime : m_orphanedRuntimes) {
        // As with simulators, `key` and not `id` goes back to toggleRuntime(). The size text is
        // formatted here from the byte count.
        out.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(runtime.id)},
            {QStringLiteral("key"), ItemKey::of(runtime.id)},
            {QStringLiteral("name"), QString::fromStdString(runtime.name)},
            {QStringLiteral("sizeBytes"), qint64(runtime.sizeBytes)},
            {QStringLiteral("formattedSize"),
             QString::fromStdString(formatByteCount(runtime.sizeBytes))},
            {QStringLiteral("sizeColor"), SizeColorScale::color(runtime.sizeBytes)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::staleItems() const
{
    QVariantList out;
    for (const StaleSimulatorRecord &record : m_staleRecords) {
        // A stale record has no size entry, and so there is no sum for its selection either.
        out.append(QVariantMap{
            {QStringLiteral("udid"), QString::fromStdString(record.udid)},
            {QStringLiteral("key"), ItemKey::of(record.udid)},
            {QStringLiteral("name"), QString::fromStdString(record.name)},
        });
    }
    return out;
}

QStringList DeveloperViewModel::selectedSimulatorIds() const
{
    return sortedKeys(m_selectedSimulators);
}

QStringList DeveloperViewModel::selectedAVDIds() const
{
    QStringList out;
    // The same text as `id` in avdItems(), so that a row can look itself up in this list.
    for (const Uuid &id : m_selectedAVDs)
        out.append(QString::fromStdString(id.toString()));
    return out;
}

QStringList DeveloperViewModel::selectedRuntimeIds() const
{
    return sortedKeys(m_selectedRuntimes);
}

QStringList DeveloperViewModel::selectedStaleIds() const
{
    return sortedKeys(m_selectedStale);
}

QString DeveloperViewModel::scanPhaseText() const
{
    switch (m_scanPhase) {
    case ScanPhase::idle:
        return QStringLiteral("idle");
    case ScanPhase::scanningXcode:
        return QStringLiteral("scanningXcode");
    case ScanPhase::scanningAndroid:
        return QStringLiteral("scanningAndroid");
    }
    // Reached only by a phase that has no case above. As the switch has no default label,
    // compilers can warn when a new phase is left out.
    return QStringLiteral("idle");
}

qint64 DeveloperViewModel::selectedSimulatorBytes() const
{
    // Added up over the rows, so a selected id without a row counts nothing: with rows A of 300
    // bytes and B of 200, selecting A and C gives 300.
    qint64 sum = 0;
    for (const SimulatorDevice &device : m_simulators) {
        if (m_selectedSimulators.count(device.id) != 0)
            sum += device.size;
    }
    return sum;
}

qint64 DeveloperViewModel::selectedRuntimeBytes() const
{
    // Follows the rows in the same way; while a scan has the list emptied, the sum is 0.
    qint64 sum = 0;
    for (const SimulatorRuntime &runtime : m_orphanedRuntimes) {
        if (m_selectedRuntimes.count(runtime.id) != 0)
            sum += runtime.sizeBytes;
    }
    return sum;
}

qint64 DeveloperViewModel::selectedAVDBytes() const
{
    // Covers the size stored with each selected device, which is the scan's figure and is not
    // measured again here.
    qint64 sum = 0;
    for (const AndroidAVD &avd : m_avds) {
        if (m_selectedAVDs.count(avd.id) != 0)
            sum += avd.size;
    }
    return sum;
}

// Revealing

void DeveloperViewModel::revealSimulator(const QString &key)
{
    // Decoded once, ahead of the loop. A text that is no key leaves `id` empty and matches no row.
    const std::optional<std::string> id = ItemKey::bytes(key);
    for (const SimulatorDevice &device : m_simulators) {
        if (id && device.id == *id) {
            m_revealer.reveal(device.url.path());
            return;
        }
    }
}

void DeveloperViewModel::revealAVD(const QString &id)
{
    // Compared as a UUID, not as text. An unreadable id, or one whose row is gone by now, reveals
    // nothing.
    const std::optional<Uuid> uuid = Uuid::fromString(id.toStdString());
    for (const AndroidAVD &avd : m_avds) {
        if (uuid && avd.id == *uuid) {
            m_revealer.reveal(avd.avdURL.path());
            return;
        }
    }
}

void DeveloperViewModel::revealStudio(const QString &id)
{
    const std::optional<Uuid> uuid = Uuid::fromString(id.toStdString());
    for (const AndroidStudioVersion &version : m_studioVersions) {
        if (uuid && version.id == *uuid) {
            // A version without an application path has nothing to show. The search still ends
            // here, as its row was found.
            if (version.appURL)
                m_revealer.reveal(version.appURL->path());
            return;
        }
    }
}

QString DeveloperViewModel::selectedSimulatorSize() const
{
    // Derived from the sum at each call, so text and number cannot drift apart.
    return QString::fromStdString(formatByteCount(selectedSimulatorBytes()));
}

QString DeveloperViewModel::selectedRuntimeSize() const
{
    return QString::fromStdString(formatByteCount(selectedRuntimeBytes()));
}

QString DeveloperViewModel::selectedAVDSize() const
{
    return QString::fromStdString(formatByteCount(selectedAVDBytes()));
}

// State changes, each published as it happens

void DeveloperViewModel::setScanPhase(ScanPhase phase)
{
    // Starting a second Xcode scan while one is running keeps the phase, so no signal is sent
    // then.
    if (phase == m_scanPhase)
        return;
    m_scanPhase = phase;
    emit scanPhaseChanged();
}

void DeveloperViewModel::setSimulators(std::vector<SimulatorDevice> devices)
{
    // The signal follows the assignment, so slots read the new list. It also announces the sum of
    // the selected sizes through the connection made in the constructor.
    if (replaced(m_simulators, std::move(devices)))
        emit simulatorsChanged();
}

void DeveloperViewModel::setAVDs(std::vector<AndroidAVD> avds)
{
    // Emptying the list at the start of a scan is published too, unless it was empty already.
    if (replaced(m_avds, std::move(avds)))
        emit avdsChanged();
}

void DeveloperViewModel::setStudioVersions(std::vector<AndroidStudioVersion> versions)
{
    if (replaced(m_studioVersions, std::move(versions)))
        emit studioVersionsChanged();
}

void DeveloperViewModel::setOrphanedRuntimes(std::vector<SimulatorRuntime> runtimes)
{
    // Leaves the selection alone: a caller that swaps the list clears the selected runtimes
    // itself.
    if (replaced(m_orphanedRuntimes, std::move(runtimes)))
        emit orphanedRuntimesChanged();
}

void DeveloperViewModel::setStaleRecords(std::vector<StaleSimulatorRecord> records)
{
    if (replaced(m_staleRecords, std::move(records)))
        emit staleRecordsChanged();
}

void DeveloperViewModel::clearSelectedSimulators()
{
    // Called after a batch and at the start of a scan, often with nothing selected; no signal is
    // sent then.
    if (emptied(m_selectedSimulators))
        emit selectedSimulatorsChanged();
}

void DeveloperViewModel::clearSelectedAVDs()
{
    if (emptied(m_selectedAVDs))
        emit selectedAVDsChanged();
}

void DeveloperViewModel::clearSelectedRuntimes()
{
    if (emptied(m_selectedRuntimes))
        emit selectedRuntimesChanged();
}

void DeveloperViewModel::clearSelectedStale()
{
    if (emptied(m_selectedStale))
        emit selectedStaleChanged();
}

void DeveloperViewModel::setDeleteErrors(QStringList errors)
{
    // Texts equal to the current ones are not published again. A deletion that fails twice in the
    // same way therefore emits no second change here, and deletionsFinished() is the sign that it
    // ended.
    if (errors == m_deleteErrors)
        return;
    m_deleteErrors = std::move(errors);
    emit deleteErrorsChanged();
}

} // namespace brimvale
