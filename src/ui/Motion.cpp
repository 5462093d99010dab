/*
 * Carries the animation setting through a dynamic property on the QML engine, which create reads
 * once for the starting value.
 */
#include "Motion.h"

#include <QQmlEngine>

namespace brimvale {

namespace {

constexpr const char *enabledProperty = "animationsEnabled";

} // namespace

Motion *Motion::create(QQmlEngine *engine, QJSEngine *)
{
    auto *motion = new Motion;
    // With no engine or no property set, the variant is invalid and the member's default stays.
    const QVariant start = engine != nullptr ? engine->property(enabledProperty) : QVariant();
    if (start.isValid())
        motion->m_enabled = start.toBool();
    return motion;
}

// Affects only objects created from this engine afterwards; an existing one changes through
// setEnabled.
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
