#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The platform's named colours in their dark variants, which the views use besides the
// palette, and the one fixed red of removals and user data.
class SystemColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor purple READ purple CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor destructiveRed READ destructiveRed CONSTANT)

public:
    using QObject::QObject;

    static QColor blue();
    static QColor purple();
    static QColor orange();
    static QColor red();
    static QColor yellow();
    static QColor green();
    static QColor white();
    // The framework's secondary foreground, not the palette's darkSecondary.
    static QColor secondaryLabel();
    static QColor separator();
    // sRGB (0.882, 0.361, 0.361): remove buttons, user-data details and the user-data risk.
    static QColor destructiveRed();
};

} // namespace brimvale
