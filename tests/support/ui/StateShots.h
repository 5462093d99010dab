#pragma once

#include <QString>
#include <functional>

class QObject;
class QQmlEngine;
class QQuickWindow;

// What the screen-state renderers share: they show fixture models in window files of their
// resources' "/states" folder and draw each into a PNG file for a person to look at.
namespace brimvale::test {

// Runs the event loop until `done` holds; false after `timeoutMs` without.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 15000);

class StateShooter
{
public:
    // Changes the shown screen (its item named "screen") before the window is drawn; false
    // when it could not.
    using Prepare = std::function<bool(QObject &screen, QQuickWindow &window)>;

    StateShooter(QQmlEngine &engine, QString folder);

    // Shows `vm` in `windowFile` as its "vm" property, lets `prepare` change the view and
    // writes the window to NAME.png in the folder.
    bool shoot(const QString &name, const QString &windowFile, QObject *vm,
               const Prepare &prepare = {});
    // The same with a change that cannot fail.
    bool shoot(const QString &name, const QString &windowFile, QObject *vm,
               const std::function<void(QObject &screen)> &change);

private:
    QQmlEngine &m_engine;
    QString m_folder;
};

// The renderer's main: takes the output folder as the only argument, sets up the offscreen
// application and engine as the program does, motion off, and runs `draw`.
int runStateRenderer(int argc, char **argv,
                     const std::function<bool(QQmlEngine &engine, StateShooter &shooter)> &draw);

} // namespace brimvale::test
