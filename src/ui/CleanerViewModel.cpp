/*
 * Works out the Clean screen's starting state once, at construction: the categories the
 * capabilities allow, and among them the ones enabled by default.
 */
#include "CleanerViewModel.h"

#include "core/CategoryCatalog.h"
#include "core/ProcessCapability.h"

namespace brimvale {

CleanerViewModel::CleanerViewModel(AppCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_capabilities(capabilities)
{
    // Subprocess scanning needs both the window's capabilities and the process-wide setting to
    // allow it; absolute roots depend on the former alone.
    const ScanCapabilities scan{
        capabilities.allowsSubprocess && ProcessCapability::current().allowsSubprocess,
        capabilities.allowsAbsoluteRoots,
    };
    m_categories = CategoryCatalog::available(scan);
    for (const CleanCategory &category : m_categories) {
        if (category.defaultEnabled)
            m_enabled.insert(category.id);
    }
}

} // namespace brimvale
