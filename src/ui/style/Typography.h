#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The fixed sizes of the system text styles, in logical pixels (one point of the original
// look is one logical pixel).
class Typography : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(int callout READ callout CONSTANT)
    Q_PROPERTY(int body READ body CONSTANT)
    Q_PROPERTY(int title3 READ title3 CONSTANT)

public:
    using QObject::QObject;

    static int caption() { return 10; }
    static int callout() { return 12; }
    static int body() { return 13; }
    static int title3() { return 15; }

    // The point size that renders at `pixels` logical pixels, for the sizes that are not
    // whole pixels (font.pixelSize takes integers only).
    Q_INVOKABLE static qreal pointsForPixels(qreal pixels);
};

} // namespace brimvale
