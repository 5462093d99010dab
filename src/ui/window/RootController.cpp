#include "ui/window/RootController.h"

#include <QVariantMap>
#include <algorithm>

namespace brimvale {

RootController::RootController(AppCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_capabilities(capabilities)
    , m_cleanVM(new CleanerViewModel(capabilities, this))
    , m_largeFilesVM(new LargeFilesViewModel(capabilities, this))
    , m_developerVM(new DeveloperViewModel(capabilities, this))
    , m_adminVM(new AdminViewModel(this))
{ }

RootController::RootController(bool showsAdmin, QObject *parent)
    : RootController(
        showsAdmin ? AppCapabilities::directDistribution() : AppCapabilities::appStore(), parent)
{ }

std::vector<NavSection> RootController::visibleSections() const
{
    if (m_capabilities.showsAdmin)
        return {allCases<NavSection>.begin(), allCases<NavSection>.end()};
    return {NavSection::clean, NavSection::largeFiles, NavSection::developer};
}

QVariantList RootController::visibleSectionItems() const
{
    QVariantList out;
    for (NavSection section : visibleSections()) {
        out.append(QVariantMap{
            {QStringLiteral("section"), rawText(section)},
            {QStringLiteral("titleKey"), titleKey(section)},
            {QStringLiteral("helpKey"), helpKey(section)},
            {QStringLiteral("icon"), iconName(section)},
        });
    }
    return out;
}

QString RootController::selectionRaw() const
{
    return rawText(m_selection);
}

void RootController::select(NavSection section)
{
    const std::vector<NavSection> offered = visibleSections();
    if (section == m_selection
        || std::find(offered.begin(), offered.end(), section) == offered.end())
        return;
    m_selection = section;
    emit selectionChanged();
}

void RootController::select(const QString &rawSection)
{
    if (const auto section = fromRawValue<NavSection>(rawSection.toStdString()))
        select(*section);
}

void RootController::openClean()
{
    select(NavSection::clean);
}

} // namespace brimvale
