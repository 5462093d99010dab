/*
 * Constructs the model by storing the capabilities it is given.
 */
#include "DeveloperViewModel.h"

namespace brimvale {

DeveloperViewModel::DeveloperViewModel(AppCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_capabilities(capabilities)
{ }

} // namespace brimvale
