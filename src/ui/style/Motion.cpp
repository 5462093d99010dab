/*
 * Holds the animation switch, whose start value comes from a property of the QML engine;
 * setEnabledFor has to run before the engine creates the singleton, since create() reads the
 * property only then.
 */
#include "ui/style/Motion.h"

#include <QQmlEngine>

namespace brimvale {

namespace {

constexpr const char *enabledProperty = "animationsEnabled";

} // namespace

Motion::Motion(bool enabled, QObject *parent)
    : QObject(parent)
    , m_enabled(enabled)
{ }

Motion *Motion::create(QQmlEngine *engine, QJSEngine *)
{
    const QVariant start = engine != nullptr ? engine->property(enabledProperty) : QVariant();
    // An unset property or a null engine gives an invalid variant, which means enabled.
    return new Motion(!start.isValid() || start.toBool());
}

void Motion::setEnabledFor(QQmlEngine &engine, bool enabled)
{
    engine.setProperty(enabledProperty, enabled);
}

void Motion::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

} // namespace brimvale
