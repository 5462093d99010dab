/*
 * Constructs the model by storing the capabilities it is given.
 */
#include "LargeFilesViewModel.h"

namespace brimvale {

LargeFilesViewModel::LargeFilesViewModel(AppCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_capabilities(capabilities)
{ }

} // namespace brimvale
