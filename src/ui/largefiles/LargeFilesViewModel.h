#pragma once

#include "core/model/SafetyPolicy.h"
#include "core/scan/LargeFileItem.h"
#include "core/text/Location.h"
#include "ui/desktop/AppCapabilities.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

class QThreadPool;

namespace brimvale {

class FileManager;
class FileRevealer;
class FolderAccess;
class FolderPanel;
class FolderPicker;
class LargeFileListModel;

// The large-file screen's model: the size threshold, the files of the last scan, the
// selection among them, the scan's warnings and the errors of the last move to the Trash.
// Scans one folder tree at a time off the main thread; moves the selection to the Trash as
// an explicit choice of the user.
class LargeFilesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    // Decimal megabytes; the slider writes it, a scan reads it when it starts.
    Q_PROPERTY(double minSizeMB READ minSizeMB WRITE setMinSizeMB NOTIFY minSizeMBChanged)
    Q_PROPERTY(QString formattedMinSize READ formattedMinSize NOTIFY minSizeMBChanged)
    Q_PROPERTY(brimvale::LargeFileListModel *items READ itemModel CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(QString formattedTotalBytes READ formattedTotalBytes NOTIFY itemsChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY warningsChanged)
    Q_PROPERTY(QStringList deleteErrors READ deleteErrors NOTIFY deleteErrorsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString formattedSelectedBytes READ formattedSelectedBytes NOTIFY selectionChanged)
    // The folder panel the view shows; unused when another picker was given.
    Q_PROPERTY(brimvale::FolderPanel *folderPanel READ folderPanel CONSTANT)

public:
    // What the model works with besides the build's capabilities.
    struct Services
    {
        FileManager &fileManager;
        FolderAccess &folderAccess;
        FileRevealer &revealer;
        // Nothing: the model's own folder panel.
        FolderPicker *picker = nullptr;
        // Where walks run. Nothing: a pool of the model's own, drained when the model goes;
        // the application's pool is never drained, so quitting does not wait.
        QThreadPool *pool = nullptr;
    };

    // The running system's file manager, folder access, file manager window and the
    // application's pool.
    explicit LargeFilesViewModel(AppCapabilities capabilities, QObject *parent = nullptr);
    LargeFilesViewModel(AppCapabilities capabilities, Services services, QObject *parent = nullptr);
    // A running walk is asked to stop; its result is dropped.
    ~LargeFilesViewModel() override;

    const AppCapabilities &capabilities() const { return m_capabilities; }

    double minSizeMB() const { return m_minSizeMB; }
    // Kept to the slider's range of 50 to 2000 and its step of 50; a value that is not a
    // finite number changes nothing.
    void setMinSizeMB(double megabytes);
    // "%.0f MB" below 1000, "%.1f GB" of a thousandth from there on; never localized.
    QString formattedMinSize() const;

    const std::vector<LargeFileItem> &items() const { return m_items; }
    LargeFileListModel *itemModel() const { return m_itemModel; }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    qint64 totalBytes() const;
    QString formattedTotalBytes() const;
    bool isScanning() const { return m_isScanning; }
    const QStringList &warnings() const { return m_warnings; }
    const QStringList &deleteErrors() const { return m_deleteErrors; }
    // Identity texts of selected items.
    const QSet<QString> &selection() const { return m_selection; }
    int selectedCount() const { return static_cast<int>(m_selection.size()); }
    QString formattedSelectedBytes() const;
    // The root of the last started scan; the next plain scan walks it again.
    const std::optional<Location> &scannedRoot() const { return m_scannedRoot; }
    FolderPanel *folderPanel() const { return m_panel; }

    // Walks the last scanned folder again, or the home folder; a build that needs a folder
    // grant asks for a folder first.
    Q_INVOKABLE void scan();
    // Asks for a folder, starting at the last scanned one, and scans it; declining changes
    // nothing.
    Q_INVOKABLE void chooseFolderAndScan();
    // The running scan publishes nothing more.
    Q_INVOKABLE void cancelScan();
    // Moves the selected files to the Trash. Those moved leave the list; the others stay,
    // and every failure is one line of deleteErrors. The selection is emptied.
    Q_INVOKABLE void deleteSelected();
    // Shows the listed item in the file manager; an identity no longer listed does nothing.
    Q_INVOKABLE void openInFinder(const QString &id);
    // Selects or deselects a listed item; an identity that is not listed is ignored.
    Q_INVOKABLE void setSelected(const QString &id, bool selected);
    Q_INVOKABLE bool isSelected(const QString &id) const { return m_selection.contains(id); }

    // The summed sizes of the listed items among `ids`.
    qint64 selectedBytes(const QSet<QString> &ids) const;

signals:
    void minSizeMBChanged();
    void itemsChanged();
    void isScanningChanged();
    void warningsChanged();
    void deleteErrorsChanged();
    void selectionChanged();

private:
    void performScan(const Location &root);
    void finishScan(std::vector<LargeFileItem> items, QStringList warnings);
    SafetyPolicy policy() const;
    void setItems(std::vector<LargeFileItem> items);
    void setWarnings(QStringList warnings);
    void setDeleteErrors(QStringList errors);
    void clearSelection();
    void setScanning(bool scanning);
    std::optional<std::size_t> indexOf(const QString &id) const;

    AppCapabilities m_capabilities;
    FileManager &m_files;
    FolderAccess &m_folderAccess;
    FileRevealer &m_revealer;
    // A finished walk posts through the application object and checks that the model is
    // still there.
    QThreadPool *m_pool;
    FolderPanel *m_panel;
    FolderPicker &m_picker;
    LargeFileListModel *m_itemModel;

    double m_minSizeMB = 100;
    std::vector<LargeFileItem> m_items;
    // Parallel to m_items.
    QStringList m_ids;
    bool m_isScanning = false;
    QStringList m_warnings;
    QStringList m_deleteErrors;
    QSet<QString> m_selection;
    // The scan slot: a scan publishes only while its token has not been stopped.
    std::stop_source m_scanSlot;
    std::optional<Location> m_scannedRoot;
    // The folder whose access this model holds.
    std::optional<Location> m_scope;
};

} // namespace brimvale
