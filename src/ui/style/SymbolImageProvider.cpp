#include "ui/style/SymbolImageProvider.h"

#include "ui/style/SymbolTable.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace brimvale {

namespace {

constexpr int defaultSide = 16;

} // namespace

SymbolImageProvider::SymbolImageProvider()
    : SymbolImageProvider(SymbolTable::shared())
{ }

SymbolImageProvider::SymbolImageProvider(const SymbolTable &table)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_table(table)
{ }

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype question = id.indexOf(QLatin1Char('?'));
    const QString name = question < 0 ? id : id.left(question);
    const QUrlQuery query(question < 0 ? QString() : id.mid(question + 1));

    QColor color =
        QColor::fromString(QLatin1Char('#') + query.queryItemValue(QStringLiteral("color")));
    if (!color.isValid())
        color = Qt::white;
    const bool gradient = query.queryItemValue(QStringLiteral("gradient")) == QLatin1String("1");

    const int width = requestedSize.width() > 0 ? requestedSize.width() : defaultSide;
    const int height = requestedSize.height() > 0 ? requestedSize.height() : width;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QSvgRenderer renderer(m_table.resourcePath(name));
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keep the icon's proportions, centred in the requested box.
        const QSizeF box =
            renderer.viewBoxF().size().scaled(QSizeF(width, height), Qt::KeepAspectRatio);
        renderer.render(&painter,
                        QRectF((width - box.width()) / 2.0, (height - box.height()) / 2.0,
                               box.width(), box.height()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (gradient) {
            QLinearGradient fill(0, 0, 0, height);
            fill.setColorAt(0, color.lighter(130));
            fill.setColorAt(1, color);
            painter.fillRect(image.rect(), fill);
        } else {
            painter.fillRect(image.rect(), color);
        }
    }
    if (size != nullptr)
        *size = image.size();
    return image;
}

} // namespace brimvale
