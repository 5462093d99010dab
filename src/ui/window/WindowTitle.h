#pragma once

#include <QString>

class QTranslator;

namespace brimvale {

// The window's title: the text of the key "Brimvale" in the application's own table, or
// the key itself. The interface's string table is never asked.
QString windowTitle(const QTranslator *applicationTable);

} // namespace brimvale
