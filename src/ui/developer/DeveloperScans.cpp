/*
 * Runs the Xcode and Android scans and publishes what they find. A scan starts at once or, where a
 * folder grant is required, after the user picked a folder; it then starts access, takes the one
 * scan slot, empties its lists and works on the pool. Both kinds share the slot, so starting one
 * asks the other to stop. Results return to the main thread, where mayPublish() turns away a
 * stopped scan before the finish step fills the lists and records the scope for later deletions.
 */
#include "core/inventory/DeveloperScanner.h"
#include "core/inventory/SimulatorInventory.h"
#include "ui/desktop/FolderAccess.h"
#include "ui/desktop/MainThread.h"
#include "ui/developer/DeveloperViewModel.h"
#include "ui/style/L10n.h"

#include <QPointer>
#include <QThreadPool>
#include <QUrl>

// The developer screen's Xcode and Android scans.
namespace brimvale {

namespace {

QUrl folderUrl(const Location &folder)
{
    return QUrl::fromLocalFile(QString::fromStdString(folder.path()));
}

} // namespace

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
    // If neither Library/Developer nor Library exists under the home folder, two steps up end at
    // the home folder. The root ends the loop even if it cannot be read.
    while (!start.isRoot() && !m_files.isDirectory(start))
        start = start.deletingLastPathComponent();
    request.startFolder = folderUrl(start);
    const QPointer<DeveloperViewModel> guard(this);
    m_picker.pickFolder(request,
                        [guard, then = std::move(then)](const std::optional<QUrl> &folder) {
                            // The guard comes first because the answer may arrive after the model
                            // is gone, and `then` captures the model's `this`. A declined request
                            // leaves the lists, the phase and a running scan as they were.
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
    // The lambda keeps home and scope apart: the scan reads below home, while the picked folder is
    // used for the access and the deletion policy.
    askForScope(QStringLiteral("developer.panel.xcode.message"),
                QStringLiteral("developer.panel.xcode.prompt"), developer,
                [this, home](const Location &scope) { startXcodeScan(home, scope); });
}

void DeveloperViewModel::scanAndroid()
{
    const Location home = m_files.homeDirectory();
    if (!m_capabilities.requiresFolderGrant) {
        // Without a grant, home serves both as the place to read and as the scope.
        startAndroidScan(home, home);
        return;
    }
    askForScope(QStringLiteral("developer.panel.android.message"),
                QStringLiteral("developer.panel.android.prompt"), home,
                [this, home](const Location &scope) { startAndroidScan(home, scope); });
}

std::stop_token DeveloperViewModel::takeScanSlot()
{
    // The stop reaches the tokens already handed out. A stopped source stays stopped, so the next
    // scan needs a new one, or it would be cancelled from the start.
    m_scanSlot.request_stop();
    m_scanSlot = std::stop_source();
    return m_scanSlot.get_token();
}

void DeveloperViewModel::startXcodeScan(const Location &home, const Location &scope)
{
    // The result travels with the task, since it decides later whether mayPublish() has an access
    // to give back and whether a scope is recorded.
    const bool accessing = m_folderAccess.startAccessing(folderUrl(scope));
    const std::stop_token token = takeScanSlot();
    setScanPhase(ScanPhase::scanningXcode);
    // Emptied at the start, so no row of an earlier scan can be selected or deleted while this one
    // runs.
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
        // Without a runner only the devices are scanned, and both other lists stay empty.
        if (runner) {
            // A listing that cannot run leaves both lists empty, without a message.
            const auto loaded = SimulatorInventory::load(*runner, token);
            if (loaded) {
                result.runtimes = loaded.value().orphanedRuntimes();
                result.stale = loaded.value().staleRecords(*files);
            }
        }
        postToMainThread([guard, token, scope, accessing, result = std::move(result)]() mutable {
            // Tested on the main thread just before publishing: a scan may have been stopped after
            // its work was done but before this ran.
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
        // Both listings read below home; the scope is only carried along.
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
    // A stopped scan gives back the access to its own folder, not that of the scan that replaced
    // it. The phase is left alone, because the newer scan or cancelScan() has already set it.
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
    // Read by deletionPolicy() when devices are trashed; a refused access leaves it empty.
    m_androidScope = accessing ? std::optional<Location>(scope) : std::nullopt;
}

void DeveloperViewModel::cancelScan()
{
    // The running task is not waited for; its result is turned away when it arrives. The lists
    // that the scan emptied stay empty.
    m_scanSlot.request_stop();
    m_scanSlot = std::stop_source();
    setScanPhase(ScanPhase::idle);
}

} // namespace brimvale
