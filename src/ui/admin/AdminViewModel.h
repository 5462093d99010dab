#pragma once

#include "core/process/PrivilegedEntry.h"
#include "core/process/PrivilegedInventory.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QThreadPool;

namespace brimvale {

class AdministratorScriptRunner;
class FileRevealer;

// The admin screen's model; it exists even where the Admin section is not offered. Lists
// the entries directly under the system-wide caches and logs folders, removes a selection
// of them and runs the maintenance commands, each as one command line of the privileged
// inventory run with administrator rights off the main thread.
class AdminViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")
    // Each entry is {key, name, folder, size}, largest first; the key is the entry's path as
    // an item key (ItemKey), by which the rows select and reveal it.
    Q_PROPERTY(QVariantList entries READ entryItems NOTIFY entriesChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entriesChanged)
    Q_PROPERTY(QString formattedTotalBytes READ formattedTotalBytes NOTIFY entriesChanged)
    Q_PROPERTY(QColor totalColor READ totalColor NOTIFY entriesChanged)
    // The selected entries' paths as item keys, in byte order.
    Q_PROPERTY(QStringList selection READ selectionList NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString formattedSelectedBytes READ formattedSelectedBytes NOTIFY selectionChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)
    Q_PROPERTY(bool hasLastError READ hasLastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    // Runs through pkexec on the application's pool and shows entries in the desktop's file
    // manager.
    explicit AdminViewModel(QObject *parent = nullptr);
    // Runs on a pool of its own, which the model waits for when it goes.
    AdminViewModel(AdministratorScriptRunner &runner, FileRevealer &revealer,
                   QObject *parent = nullptr);
    // Runs on `pool`, which nothing here waits for: a script still running when the model
    // goes runs to its end and publishes nothing, and quitting does not wait for it.
    AdminViewModel(AdministratorScriptRunner &runner, FileRevealer &revealer, QThreadPool &pool,
                   QObject *parent = nullptr);
    ~AdminViewModel() override;

    const std::vector<PrivilegedEntry> &entries() const { return m_entries; }
    QVariantList entryItems() const;
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    // The selected paths, byte for byte.
    const std::set<std::string> &selection() const { return m_selection; }
    QStringList selectionList() const;
    bool isRunning() const { return m_isRunning; }
    bool hasScanned() const { return m_hasScanned; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    bool hasLastError() const { return m_lastError.has_value(); }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }

    // The entries whose paths are selected, in list order, each path once.
    std::vector<PrivilegedEntry> selectedEntries() const;
    int selectedCount() const { return static_cast<int>(selectedEntries().size()); }
    qint64 selectedBytes() const;
    QString formattedSelectedBytes() const;
    // Every entry, selected or not.
    qint64 totalBytes() const;
    QString formattedTotalBytes() const;
    QColor totalColor() const;

    // Selects a listed entry, by its item key, or deselects it when selected; other keys are
    // ignored.
    Q_INVOKABLE void toggle(const QString &key);
    // Lists the two roots; the previous list stays until the new one replaces it.
    Q_INVOKABLE void scan();
    // Removes the selected entries; a selection the removal check refuses runs nothing.
    Q_INVOKABLE void removeSelected();
    void runMaintenance(PrivilegedInventory::Maintenance kind);
    // By the kind's text value ("flushDNS", "purgeMemory"); others run nothing.
    Q_INVOKABLE void runMaintenance(const QString &kind);
    // Shows a listed entry in the file manager.
    Q_INVOKABLE void reveal(const QString &key);

signals:
    void entriesChanged();
    void selectionChanged();
    void isRunningChanged();
    void hasScannedChanged();
    void lastErrorChanged();

private:
    using Completion = std::function<void(AdminViewModel &model, const std::string &output)>;
    // What a command that ran and exited with a non-zero status amounts to.
    enum class NonZeroExit { failure, output };

    // Runs the command line with administrator rights; `then` gets the output on the main
    // thread, only after a successful run (or, with `output`, any run of the command) and
    // while the model exists.
    void run(const std::string &command, Completion then,
             NonZeroExit nonZeroExit = NonZeroExit::failure);
    void setRunning(bool running);
    void setLastError(std::optional<QString> error);
    void setEntries(std::vector<PrivilegedEntry> entries);
    void setSelection(std::set<std::string> selection);
    const PrivilegedEntry *entryAt(const QString &key) const;

    AdministratorScriptRunner &m_runner;
    FileRevealer &m_revealer;
    // A child, drained before the model's object goes.
    QThreadPool *m_pool;

    std::vector<PrivilegedEntry> m_entries;
    std::set<std::string> m_selection;
    bool m_isRunning = false;
    bool m_hasScanned = false;
    std::optional<QString> m_lastError;
};

} // namespace brimvale
