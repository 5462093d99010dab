#pragma once

#include "AppCapabilities.h"
#include "SecurityScopedFolder.h"
#include "core/CleanCategory.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <set>
#include <vector>

namespace brimvale {

// The Clean screen's model. For now it only sets up what the screen starts from: the
// categories this build may offer, the enabled ones, and an empty folder holder.
class CleanerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")

public:
    // Reads the process-wide subprocess capability, so the process must have configured it.
    explicit CleanerViewModel(AppCapabilities capabilities, QObject *parent = nullptr);

    const AppCapabilities &capabilities() const { return m_capabilities; }
    const std::vector<CleanCategory> &categories() const { return m_categories; }
    const std::set<CategoryID> &enabled() const { return m_enabled; }
    SecurityScopedFolder &folderAccess() { return m_folderAccess; }

private:
    AppCapabilities m_capabilities;
    std::vector<CleanCategory> m_categories;
    std::set<CategoryID> m_enabled;
    SecurityScopedFolder m_folderAccess;
};

} // namespace brimvale
