/*
 * Constructs the model as a plain QObject that holds no state.
 */
#include "AdminViewModel.h"

namespace brimvale {

AdminViewModel::AdminViewModel(QObject *parent)
    : QObject(parent)
{ }

} // namespace brimvale
