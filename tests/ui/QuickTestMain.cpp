/*
 * Runs the Qt Quick tests with the application configured first and each engine configured as it
 * is handed over.
 */
#include "ui/window/UiSetup.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// Static plugins are linked in and registered only when imported by name, so the tests' QML
// imports rely on both lines.
Q_IMPORT_QML_PLUGIN(Brimvale_UIPlugin)
Q_IMPORT_QML_PLUGIN(Brimvale_UITestPlugin)

// Sets the tests up as the application sets itself up.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        brimvale::UiSetup::configureApplication(
            *qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        brimvale::UiSetup::configureEngine(*engine);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(brimvale_ui, QuickTestSetup)

#include "QuickTestMain.moc"
