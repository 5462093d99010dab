#pragma once

#include <QColor>
#include <QtGlobal>

// The one colour scale of byte figures (decimal thresholds): below 100 MB the secondary
// text colour, below 1 GB yellow, below 5 GB orange, from there on red.
namespace brimvale::SizeColorScale {

QColor color(qint64 bytes);

} // namespace brimvale::SizeColorScale
