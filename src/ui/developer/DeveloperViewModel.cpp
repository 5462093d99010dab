#include "ui/developer/DeveloperViewModel.h"

#include "core/inventory/DeveloperScanner.h"
#include "core/inventory/SimulatorInventory.h"
#include "core/model/PathSpec.h"
#include "core/platform/LocalFileManager.h"
#include "core/process/ProcessRunner.h"
#include "core/removal/FileRemover.h"
#include "core/text/ByteCountFormatter.h"
#include "ui/shell/DesktopFileRevealer.h"
#include "ui/shell/FolderAccess.h"
#include "ui/shell/FolderPanel.h"
#include "ui/shell/L10n.h"
#include "ui/shell/SizeColorScale.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <unordered_set>

namespace brimvale {

namespace {

constexpr double simulatorDeleteTimeout = 120;
constexpr double runtimeDeleteTimeout = 300;
constexpr double staleDeleteTimeout = 60;

LocalFileManager &localFiles()
{
    static LocalFileManager files;
    return files;
}

QUrl folderUrl(const Location &folder)
{
    return QUrl::fromLocalFile(QString::fromStdString(folder.path()));
}

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 8-4-4-4-12 text form of a UUID, hexadecimal digits in either case.
std::optional<Uuid> parseUuid(const std::string &text)
{
    if (text.size() != 36)
        return std::nullopt;
    Uuid id;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return id;
}

// Runs `work` on the main thread's event loop. The application object outlives every task
// of its pool, which the model itself may not: the work checks its own guard there.
template<class Work>
void postToMainThread(Work work)
{
    // Gone only while the application quits, when nothing is shown any more.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

template<class Key>
void toggle(std::set<Key> &selection, const Key &value)
{
    if (selection.erase(value) == 0)
        selection.insert(value);
}

QStringList sortedTexts(const std::set<std::string> &values)
{
    QStringList out;
    for (const std::string &value : values)
        out.append(text(value));
    return out;
}

// An empty list replacing an empty one is no change to publish.
template<class Item>
bool replaced(std::vector<Item> &current, std::vector<Item> next)
{
    if (next.empty() && current.empty())
        return false;
    current = std::move(next);
    return true;
}

template<class Key>
bool emptied(std::set<Key> &selection)
{
    if (selection.empty())
        return false;
    selection.clear();
    return true;
}

// Drops the items whose key is in `done`; the others keep their order.
template<class Item, class KeyOf>
bool removeDone(std::vector<Item> &items, const std::set<std::string> &done, KeyOf keyOf)
{
    const auto gone = std::remove_if(
        items.begin(), items.end(), [&](const Item &item) { return done.count(keyOf(item)) != 0; });
    if (gone == items.end())
        return false;
    items.erase(gone, items.end());
    return true;
}

} // namespace

DeveloperViewModel::DeveloperViewModel(AppCapabilities capabilities, QObject *parent)
    : DeveloperViewModel(capabilities,
                         Services{localFiles(), FolderAccess::platform(),
                                  DesktopFileRevealer::platform(), nullptr, nullptr, nullptr},
                         parent)
{ }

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
    m_scanSlot.request_stop();
}

QVariantList DeveloperViewModel::simulatorItems() const
{
    QVariantList out;
    for (const SimulatorDevice &device : m_simulators) {
        out.append(QVariantMap{
            {QStringLiteral("id"), text(device.id)},
            {QStringLiteral("name"), text(device.name)},
            {QStringLiteral("runtimeDisplay"), text(device.runtimeDisplay())},
            {QStringLiteral("isShutdown"), device.isShutdown},
            {QStringLiteral("size"), qint64(device.size)},
            {QStringLiteral("formattedSize"), text(device.formattedSize())},
            {QStringLiteral("sizeColor"), SizeColorScale::color(device.size)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::avdItems() const
{
    QVariantList out;
    for (const AndroidAVD &avd : m_avds) {
        out.append(QVariantMap{
            {QStringLiteral("id"), text(avd.id.toString())},
            {QStringLiteral("name"), text(avd.name)},
            {QStringLiteral("target"), text(avd.target)},
            {QStringLiteral("size"), qint64(avd.size)},
            {QStringLiteral("formattedSize"), text(avd.formattedSize())},
            {QStringLiteral("sizeColor"), SizeColorScale::color(avd.size)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::studioItems() const
{
    QVariantList out;
    for (const AndroidStudioVersion &version : m_studioVersions) {
        out.append(QVariantMap{
            {QStringLiteral("id"), text(version.id.toString())},
            {QStringLiteral("label"), text(version.label)},
            {QStringLiteral("hasPrefs"), version.prefsURL.has_value()},
            {QStringLiteral("prefsName"),
             version.prefsURL ? text(version.prefsURL->lastPathComponent()) : QString()},
            {QStringLiteral("size"), qint64(version.totalSize)},
            {QStringLiteral("formattedSize"), text(version.formattedSize())},
            {QStringLiteral("sizeColor"), SizeColorScale::color(version.totalSize)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::runtimeItems() const
{
    QVariantList out;
    for (const SimulatorRuntime &runtime : m_orphanedRuntimes) {
        out.append(QVariantMap{
            {QStringLiteral("id"), text(runtime.id)},
            {QStringLiteral("name"), text(runtime.name)},
            {QStringLiteral("sizeBytes"), qint64(runtime.sizeBytes)},
            {QStringLiteral("formattedSize"), text(formatByteCount(runtime.sizeBytes))},
            {QStringLiteral("sizeColor"), SizeColorScale::color(runtime.sizeBytes)},
        });
    }
    return out;
}

QVariantList DeveloperViewModel::staleItems() const
{
    QVariantList out;
    for (const StaleSimulatorRecord &record : m_staleRecords) {
        out.append(QVariantMap{
            {QStringLiteral("udid"), text(record.udid)},
            {QStringLiteral("name"), text(record.name)},
        });
    }
    return out;
}

QStringList DeveloperViewModel::selectedSimulatorIds() const
{
    return sortedTexts(m_selectedSimulators);
}

QStringList DeveloperViewModel::selectedAVDIds() const
{
    QStringList out;
    for (const Uuid &id : m_selectedAVDs)
        out.append(text(id.toString()));
    return out;
}

QStringList DeveloperViewModel::selectedRuntimeIds() const
{
    return sortedTexts(m_selectedRuntimes);
}

QStringList DeveloperViewModel::selectedStaleIds() const
{
    return sortedTexts(m_selectedStale);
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
    return QStringLiteral("idle");
}

qint64 DeveloperViewModel::selectedSimulatorBytes() const
{
    qint64 sum = 0;
    for (const SimulatorDevice &device : m_simulators) {
        if (m_selectedSimulators.count(device.id) != 0)
            sum += device.size;
    }
    return sum;
}

qint64 DeveloperViewModel::selectedRuntimeBytes() const
{
    qint64 sum = 0;
    for (const SimulatorRuntime &runtime : m_orphanedRuntimes) {
        if (m_selectedRuntimes.count(runtime.id) != 0)
            sum += runtime.sizeBytes;
    }
    return sum;
}

qint64 DeveloperViewModel::selectedAVDBytes() const
{
    qint64 sum = 0;
    for (const AndroidAVD &avd : m_avds) {
        if (m_selectedAVDs.count(avd.id) != 0)
            sum += avd.size;
    }
    return sum;
}

// Scans

void DeveloperViewModel::askForScope(const QString &messageKey, const QString &promptKey,
                                     const Location &startFolder,
                                     std::function<void(const Location &)> then)
{
    FolderPicker::Request request;
    request.message = L10n::text(messageKey);
    request.prompt = L10n::text(promptKey);
    // A panel asked to start in a missing folder opens wherever it likes; the nearest
    // folder that exists is the closer choice.
    Location start = startFolder;
    while (!start.isRoot() && !m_files.isDirectory(start))
        start = start.deletingLastPathComponent();
    request.startFolder = folderUrl(start);
    const QPointer<DeveloperViewModel> guard(this);
    m_picker.pickFolder(request,
                        [guard, then = std::move(then)](const std::optional<QUrl> &folder) {
                            if (!guard || !folder || !folder->isLocalFile())
                                return;
                            const QString path = folder->toLocalFile();
                            if (!path.startsWith(QLatin1Char('/')))
                                return;
                            then(Location::fromPath(path.toStdString(), true));
                        });
}

void DeveloperViewModel::scanXcode()
{
    const Location home = m_files.homeDirectory();
    const Location developer = home.appending("Library/Developer", true);
    if (!m_capabilities.requiresFolderGrant) {
        startXcodeScan(home, developer);
        return;
    }
    askForScope(QStringLiteral("developer.panel.xcode.message"),
                QStringLiteral("developer.panel.xcode.prompt"), developer,
                [this, home](const Location &scope) { startXcodeScan(home, scope); });
}

void DeveloperViewModel::scanAndroid()
{
    const Location home = m_files.homeDirectory();
    if (!m_capabilities.requiresFolderGrant) {
        startAndroidScan(home, home);
        return;
    }
    askForScope(QStringLiteral("developer.panel.android.message"),
                QStringLiteral("developer.panel.android.prompt"), home,
                [this, home](const Location &scope) { startAndroidScan(home, scope); });
}

std::stop_token DeveloperViewModel::takeScanSlot()
{
    m_scanSlot.request_stop();
    m_scanSlot = std::stop_source();
    return m_scanSlot.get_token();
}

void DeveloperViewModel::startXcodeScan(const Location &home, const Location &scope)
{
    const bool accessing = m_folderAccess.startAccessing(folderUrl(scope));
    const std::stop_token token = takeScanSlot();
    setScanPhase(ScanPhase::scanningXcode);
    setSimulators({});
    clearSelectedSimulators();
    setOrphanedRuntimes({});
    clearSelectedRuntimes();
    setStaleRecords({});
    clearSelectedStale();

    const std::shared_ptr<const CommandExecuting> runner = makeRunner();
    // The devices always come from the home folder, whatever folder was picked.
    const Location devices = home.appending("Library/Developer/CoreSimulator/Devices", true);
    const FileManager *files = &m_files;
    const QPointer<DeveloperViewModel> guard(this);
    m_pool->start([devices, runner, files, token, scope, accessing, guard] {
        XcodeResult result;
        result.devices = DeveloperScanner::scanSimulators(devices, *files, token);
        if (runner) {
            // A listing that cannot run leaves both lists empty, without a message.
            const auto loaded = SimulatorInventory::load(*runner, token);
            if (loaded) {
                result.runtimes = loaded.value().orphanedRuntimes();
                result.stale = loaded.value().staleRecords(*files);
            }
        }
        postToMainThread([guard, token, scope, accessing, result = std::move(result)]() mutable {
            if (guard && guard->mayPublish(token, scope, accessing))
                guard->finishXcodeScan(std::move(result), scope, accessing);
        });
    });
}

void DeveloperViewModel::startAndroidScan(const Location &home, const Location &scope)
{
    const bool accessing = m_folderAccess.startAccessing(folderUrl(scope));
    const std::stop_token token = takeScanSlot();
    setScanPhase(ScanPhase::scanningAndroid);
    setAVDs({});
    setStudioVersions({});
    clearSelectedAVDs();

    const FileManager *files = &m_files;
    const QPointer<DeveloperViewModel> guard(this);
    m_pool->start([home, files, token, scope, accessing, guard] {
        AndroidResult result;
        result.avds = DeveloperScanner::scanAndroidAVDs(home, *files, token);
        result.studio = DeveloperScanner::scanAndroidStudio(home, *files, token);
        postToMainThread([guard, token, scope, accessing, result = std::move(result)]() mutable {
            if (guard && guard->mayPublish(token, scope, accessing))
                guard->finishAndroidScan(std::move(result), scope, accessing);
        });
    });
}

bool DeveloperViewModel::mayPublish(const std::stop_token &token, const Location &scope,
                                    bool accessing)
{
    if (!token.stop_requested())
        return true;
    if (accessing)
        m_folderAccess.stopAccessing(folderUrl(scope));
    return false;
}

void DeveloperViewModel::finishXcodeScan(XcodeResult result, const Location &scope, bool accessing)
{
    setSimulators(std::move(result.devices));
    setOrphanedRuntimes(std::move(result.runtimes));
    setStaleRecords(std::move(result.stale));
    setScanPhase(ScanPhase::idle);
    // The access of an earlier scan is kept: files it reached may still be in use.
    m_xcodeScope = accessing ? std::optional<Location>(scope) : std::nullopt;
}

void DeveloperViewModel::finishAndroidScan(AndroidResult result, const Location &scope,
                                           bool accessing)
{
    setAVDs(std::move(result.avds));
    setStudioVersions(std::move(result.studio));
    setScanPhase(ScanPhase::idle);
    m_androidScope = accessing ? std::optional<Location>(scope) : std::nullopt;
}

void DeveloperViewModel::cancelScan()
{
    m_scanSlot.request_stop();
    m_scanSlot = std::stop_source();
    setScanPhase(ScanPhase::idle);
}

// Selection

void DeveloperViewModel::toggleSimulator(const QString &id)
{
    toggle(m_selectedSimulators, id.toStdString());
    emit selectedSimulatorsChanged();
}

void DeveloperViewModel::toggleRuntime(const QString &id)
{
    toggle(m_selectedRuntimes, id.toStdString());
    emit selectedRuntimesChanged();
}

void DeveloperViewModel::toggleStaleRecord(const QString &udid)
{
    toggle(m_selectedStale, udid.toStdString());
    emit selectedStaleChanged();
}

void DeveloperViewModel::toggleAVD(const Uuid &id)
{
    toggle(m_selectedAVDs, id);
    emit selectedAVDsChanged();
}

void DeveloperViewModel::toggleAVD(const QString &id)
{
    if (const std::optional<Uuid> uuid = parseUuid(id.toStdString()))
        toggleAVD(*uuid);
}

void DeveloperViewModel::selectAllStaleRecords()
{
    std::set<std::string> all;
    for (const StaleSimulatorRecord &record : m_staleRecords)
        all.insert(record.udid);
    m_selectedStale = std::move(all);
    emit selectedStaleChanged();
}

// Deletions

std::shared_ptr<const CommandExecuting> DeveloperViewModel::makeRunner() const
{
    if (!m_capabilities.allowsSubprocess)
        return nullptr;
    if (m_makeRunner)
        return m_makeRunner();
    return std::make_shared<ProcessRunner>();
}

SafetyPolicy DeveloperViewModel::deletionPolicy(const std::optional<Location> &scope) const
{
    return SafetyPolicy::standard(PathContext(m_files.homeDirectory(), scope, {}),
                                  m_capabilities.allowsAbsoluteRoots);
}

bool DeveloperViewModel::isToolIdentifier(const std::string &text)
{
    return parseUuid(text).has_value();
}

void DeveloperViewModel::deleteSelectedSimulators()
{
    std::vector<BatchItem> items;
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
    std::optional<SafetyPolicy> policy;
    if (!runner)
        policy = deletionPolicy(m_xcodeScope);
    startBatch(BatchKind::simulators, std::move(items), std::move(runner), std::move(policy));
}

void DeveloperViewModel::deleteSelectedRuntimes()
{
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
    if (runner) {
        const std::string refusal =
            L10n::text(QStringLiteral("developer.error.invalidIdentifier")).toStdString();
        for (BatchItem &item : items) {
            if (!isToolIdentifier(item.key))
                item.refusal = refusal;
        }
    }
    FileManager *files = &m_files;
    const QPointer<DeveloperViewModel> guard(this);
    // Off the main thread: the tool blocks its caller, and a device folder may be large.
    // Nothing cancels a batch.
    m_pool->start([kind, items = std::move(items), runner = std::move(runner),
                   policy = std::move(policy), files, guard] {
        std::set<std::string> done;
        QStringList lines;
        const auto line = [&lines](const std::string &name, const std::string &rest) {
            lines.append(text(name + ": " + rest));
        };
        for (const BatchItem &item : items) {
            if (item.refusal) {
                line(item.name, *item.refusal);
            } else if (runner) {
                const auto run =
                    runner->run(ToolID::xcrun, item.arguments, std::nullopt, item.timeout);
                if (!run)
                    line(item.name, describe(run.error()));
                else if (!run.value().succeeded())
                    line(item.name, run.value().stderrText());
                else
                    done.insert(item.key);
            } else if (policy) {
                const RemovalResult removed = FileRemover::remove(
                    {item.url}, false, RemovalStrategy::deleteImmediately(), policy, false, *files);
                if (removed.removedCount > 0)
                    done.insert(item.key);
                for (const std::string &error : removed.errors)
                    lines.append(text(error));
            }
        }
        postToMainThread([guard, kind, done = std::move(done), lines = std::move(lines)]() mutable {
            if (guard)
                guard->finishBatch(kind, done, std::move(lines));
        });
    });
}

void DeveloperViewModel::finishBatch(BatchKind kind, const std::set<std::string> &done,
                                     QStringList lines)
{
    switch (kind) {
    case BatchKind::simulators:
        if (removeDone(m_simulators, done, [](const SimulatorDevice &d) { return d.id; }))
            emit simulatorsChanged();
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
    setDeleteErrors(std::move(lines));
}

void DeveloperViewModel::deleteSelectedAVDs()
{
    std::vector<Location> paths;
    for (const AndroidAVD &avd : m_avds) {
        if (m_selectedAVDs.count(avd.id) != 0) {
            paths.push_back(avd.avdURL);
            paths.push_back(avd.iniURL);
        }
    }
    if (paths.empty())
        return;
    const RemovalResult result =
        FileRemover::remove(paths, false, RemovalStrategy::moveToTrash(),
                            deletionPolicy(m_androidScope), false, m_files);

    std::unordered_set<Location> trashed;
    for (const RemovalOutcome &outcome : result.outcomes) {
        if (outcome.kind && std::holds_alternative<RemovedKind::Trashed>(outcome.kind->value))
            trashed.insert(outcome.url);
    }
    const auto gone = std::remove_if(m_avds.begin(), m_avds.end(), [&](const AndroidAVD &avd) {
        return trashed.count(avd.avdURL) != 0;
    });
    if (gone != m_avds.end()) {
        m_avds.erase(gone, m_avds.end());
        emit avdsChanged();
    }
    clearSelectedAVDs();
    QStringList lines;
    for (const std::string &error : result.errors)
        lines.append(text(error));
    setDeleteErrors(std::move(lines));
}

void DeveloperViewModel::dismissDeleteErrors()
{
    setDeleteErrors({});
}

// Revealing

void DeveloperViewModel::revealSimulator(const QString &id)
{
    const std::string key = id.toStdString();
    for (const SimulatorDevice &device : m_simulators) {
        if (device.id == key) {
            m_revealer.reveal(text(device.url.path()));
            return;
        }
    }
}

void DeveloperViewModel::revealAVD(const QString &id)
{
    const std::optional<Uuid> uuid = parseUuid(id.toStdString());
    for (const AndroidAVD &avd : m_avds) {
        if (uuid && avd.id == *uuid) {
            m_revealer.reveal(text(avd.avdURL.path()));
            return;
        }
    }
}

void DeveloperViewModel::revealStudio(const QString &id)
{
    const std::optional<Uuid> uuid = parseUuid(id.toStdString());
    for (const AndroidStudioVersion &version : m_studioVersions) {
        if (uuid && version.id == *uuid) {
            if (version.appURL)
                m_revealer.reveal(text(version.appURL->path()));
            return;
        }
    }
}

QString DeveloperViewModel::selectedSimulatorSize() const
{
    return text(formatByteCount(selectedSimulatorBytes()));
}

QString DeveloperViewModel::selectedRuntimeSize() const
{
    return text(formatByteCount(selectedRuntimeBytes()));
}

QString DeveloperViewModel::selectedAVDSize() const
{
    return text(formatByteCount(selectedAVDBytes()));
}

// State changes, each published as it happens

void DeveloperViewModel::setScanPhase(ScanPhase phase)
{
    if (phase == m_scanPhase)
        return;
    m_scanPhase = phase;
    emit scanPhaseChanged();
}

void DeveloperViewModel::setSimulators(std::vector<SimulatorDevice> devices)
{
    if (replaced(m_simulators, std::move(devices)))
        emit simulatorsChanged();
}

void DeveloperViewModel::setAVDs(std::vector<AndroidAVD> avds)
{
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
    if (errors == m_deleteErrors)
        return;
    m_deleteErrors = std::move(errors);
    emit deleteErrorsChanged();
}

} // namespace brimvale
