#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace brimvale {

// Whether views animate. Off for screenshots and for tests that drive time themselves, so
// every frame is the same on each run.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    // No default constructor, so the engine makes the singleton through create().
    explicit Motion(bool enabled, QObject *parent = nullptr);

    // The engine's property "animationsEnabled", when set, gives the start value.
    static Motion *create(QQmlEngine *engine, QJSEngine *scriptEngine);
    static void setEnabledFor(QQmlEngine &engine, bool enabled);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();

private:
    bool m_enabled;
};

} // namespace brimvale
