/*
 * Offers one palette to QML as a singleton's properties and to C++ as static functions, so both
 * sides read the same values. The properties are constant and have no change signal, so a QML
 * binding would not notice a colour that changed at run time.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The interface's palette: nine opaque sRGB colours and one white at an opacity.
class DS : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor darkBg1 READ darkBg1 CONSTANT)
    Q_PROPERTY(QColor darkBg2 READ darkBg2 CONSTANT)
    Q_PROPERTY(QColor darkBg3 READ darkBg3 CONSTANT)
    Q_PROPERTY(QColor darkText READ darkText CONSTANT)
    Q_PROPERTY(QColor darkSecondary READ darkSecondary CONSTANT)
    Q_PROPERTY(QColor darkBorder READ darkBorder CONSTANT)
    Q_PROPERTY(QColor accentBlue READ accentBlue CONSTANT)
    Q_PROPERTY(QColor accentGreen READ accentGreen CONSTANT)
    Q_PROPERTY(QColor activeTabBg READ activeTabBg CONSTANT)
    Q_PROPERTY(QColor tabGroupBg READ tabGroupBg CONSTANT)

public:
    using QObject::QObject;

    // These getters are also the properties' READ functions; being static, they need no instance
    // in C++.
    static QColor darkBg1();
    static QColor darkBg2();
    static QColor darkBg3();
    static QColor darkText();
    static QColor darkSecondary();
    static QColor darkBorder();
    static QColor accentBlue();
    static QColor accentGreen();
    static QColor activeTabBg();
    static QColor tabGroupBg();
};

} // namespace brimvale
