#include "ui/window/UiSetup.h"

#include "ui/style/L10n.h"
#include "ui/style/SymbolImageProvider.h"
#include "ui/style/Typography.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>

namespace brimvale::UiSetup {

void configureApplication(QGuiApplication &app)
{
    // The default style on Linux is not fixed; the views are drawn for Basic.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont font = QGuiApplication::font();
    font.setPixelSize(Typography::body());
    QGuiApplication::setFont(font);
    L10n::installTranslator(app);
}

void configureEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
}

} // namespace brimvale::UiSetup
