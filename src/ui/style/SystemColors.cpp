#include "ui/style/SystemColors.h"

namespace brimvale {

QColor SystemColors::blue()
{
    static const QColor color(0x0a, 0x84, 0xff);
    return color;
}

QColor SystemColors::purple()
{
    static const QColor color(0xbf, 0x5a, 0xf2);
    return color;
}

QColor SystemColors::orange()
{
    static const QColor color(0xff, 0x9f, 0x0a);
    return color;
}

QColor SystemColors::red()
{
    static const QColor color(0xff, 0x45, 0x3a);
    return color;
}

QColor SystemColors::yellow()
{
    static const QColor color(0xff, 0xd6, 0x0a);
    return color;
}

QColor SystemColors::green()
{
    static const QColor color(0x30, 0xd1, 0x58);
    return color;
}

QColor SystemColors::white()
{
    static const QColor color(0xff, 0xff, 0xff);
    return color;
}

QColor SystemColors::secondaryLabel()
{
    static const QColor color = QColor::fromRgbF(0.922f, 0.922f, 0.961f, 0.6f);
    return color;
}

QColor SystemColors::separator()
{
    static const QColor color = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.1f);
    return color;
}

QColor SystemColors::destructiveRed()
{
    static const QColor color = QColor::fromRgbF(0.882f, 0.361f, 0.361f);
    return color;
}

} // namespace brimvale
