#pragma once

#include "ui/admin/AdminViewModel.h"
#include "ui/clean/CleanerViewModel.h"
#include "ui/desktop/AppCapabilities.h"
#include "ui/developer/DeveloperViewModel.h"
#include "ui/largefiles/LargeFilesViewModel.h"
#include "ui/window/NavSection.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace brimvale {

// The root view's state: the window's capabilities, the selected section and the four
// screen models, made once and kept for the life of the window.
class RootController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // The offered sections in bar order, each {section, titleKey, helpKey, icon}.
    Q_PROPERTY(QVariantList visibleSections READ visibleSectionItems CONSTANT)
    Q_PROPERTY(QString selection READ selectionRaw NOTIFY selectionChanged)
    Q_PROPERTY(brimvale::CleanerViewModel *cleanVM READ cleanVM CONSTANT)
    Q_PROPERTY(brimvale::LargeFilesViewModel *largeFilesVM READ largeFilesVM CONSTANT)
    Q_PROPERTY(brimvale::DeveloperViewModel *developerVM READ developerVM CONSTANT)
    Q_PROPERTY(brimvale::AdminViewModel *adminVM READ adminVM CONSTANT)

public:
    // The Clean model reads the process-wide subprocess capability, so configure that first.
    explicit RootController(AppCapabilities capabilities, QObject *parent = nullptr);
    // true stands for the direct distribution, false for the store build.
    explicit RootController(bool showsAdmin, QObject *parent = nullptr);

    const AppCapabilities &capabilities() const { return m_capabilities; }
    std::vector<NavSection> visibleSections() const;
    QVariantList visibleSectionItems() const;

    NavSection selection() const { return m_selection; }
    QString selectionRaw() const;
    // Selecting the section already shown, or one this build does not offer, changes nothing.
    void select(NavSection section);
    Q_INVOKABLE void select(const QString &rawSection);
    // The developer screen's way back.
    Q_INVOKABLE void openClean();

    CleanerViewModel *cleanVM() const { return m_cleanVM; }
    LargeFilesViewModel *largeFilesVM() const { return m_largeFilesVM; }
    DeveloperViewModel *developerVM() const { return m_developerVM; }
    AdminViewModel *adminVM() const { return m_adminVM; }

signals:
    void selectionChanged();

private:
    AppCapabilities m_capabilities;
    NavSection m_selection = NavSection::clean;
    CleanerViewModel *m_cleanVM;
    LargeFilesViewModel *m_largeFilesVM;
    DeveloperViewModel *m_developerVM;
    AdminViewModel *m_adminVM;
};

} // namespace brimvale
