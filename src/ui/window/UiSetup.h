#pragma once

class QGuiApplication;
class QQmlEngine;

// What every process that shows the interface sets up: the application, the tests and the
// gallery alike.
namespace brimvale::UiSetup {

// The Basic style, the 13-pixel application font and the string table. (The stock
// controls' dark palette comes with DarkWindow.)
// Call after the application object exists and before any QML is loaded.
void configureApplication(QGuiApplication &app);

// The import path of the module in the resources and the symbol image provider.
void configureEngine(QQmlEngine &engine);

} // namespace brimvale::UiSetup
