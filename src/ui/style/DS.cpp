/*
 * Defines the palette's values, each in a function-local static that is built on the first call
 * and returned by value from then on.
 */
#include "ui/style/DS.h"

namespace brimvale {

QColor DS::darkBg1()
{
    // Channels are fractions from 0 to 1, not bytes: 0.063 is about 16 of 255.
    static const QColor color = QColor::fromRgbF(0.063f, 0.067f, 0.098f);
    return color;
}

QColor DS::darkBg2()
{
    static const QColor color = QColor::fromRgbF(0.075f, 0.082f, 0.11f);
    return color;
}

QColor DS::darkBg3()
{
    static const QColor color = QColor::fromRgbF(0.114f, 0.125f, 0.161f);
    return color;
}

QColor DS::darkText()
{
    static const QColor color = QColor::fromRgbF(0.91f, 0.918f, 0.941f);
    return color;
}

QColor DS::darkSecondary()
{
    static const QColor color = QColor::fromRgbF(0.529f, 0.549f, 0.612f);
    return color;
}

QColor DS::darkBorder()
{
    // The fourth argument is the alpha: at 6 percent white, the visible border colour depends on
    // what is painted beneath it.
    static const QColor color = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.06f);
    return color;
}

QColor DS::accentBlue()
{
    static const QColor color = QColor::fromRgbF(0.357f, 0.549f, 1.0f);
    return color;
}

QColor DS::accentGreen()
{
    static const QColor color = QColor::fromRgbF(0.478f, 0.851f, 0.659f);
    return color;
}

QColor DS::activeTabBg()
{
    static const QColor color = QColor::fromRgbF(0.165f, 0.216f, 0.341f);
    return color;
}

QColor DS::tabGroupBg()
{
    static const QColor color = QColor::fromRgbF(0.047f, 0.055f, 0.075f);
    return color;
}

} // namespace brimvale
