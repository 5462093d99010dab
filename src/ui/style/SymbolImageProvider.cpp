#include "ui/style/SymbolImageProvider.h"

#include "ui/style/SymbolTable.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>
#include <algorithm>
#include <optional>

namespace brimvale {

namespace {

constexpr int defaultSide = 16;

// The badge's diameter, the clear ring around it and the width of its cut-out icon, as
// parts of the icon's side; the icon moves towards the leading edge so that the two
// together stay centred.
constexpr qreal badgeDiameter = 0.5;
constexpr qreal badgeGap = 0.06;
constexpr qreal badgeIconWidth = 0.8;
constexpr qreal badgeShift = 0.08;

// Renders the icon file into the rectangle, keeping its proportions, centred.
void renderCentred(QSvgRenderer &renderer, QPainter &painter, const QRectF &rect)
{
    const QSizeF box = renderer.viewBoxF().size().scaled(rect.size(), Qt::KeepAspectRatio);
    renderer.render(&painter,
                    QRectF(rect.x() + (rect.width() - box.width()) / 2.0,
                           rect.y() + (rect.height() - box.height()) / 2.0, box.width(),
                           box.height()));
}

// A round badge at the lower trailing corner of the square, cut free of the icon below it,
// with the badge's icon cut out of it.
void drawBadge(QSvgRenderer &badge, QPainter &painter, const QRectF &square)
{
    const qreal side = square.width();
    const qreal diameter = badgeDiameter * side;
    const QRectF circle(square.right() - diameter, square.bottom() - diameter, diameter, diameter);
    const qreal gap = badgeGap * side;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawEllipse(circle.adjusted(-gap, -gap, gap, gap));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawEllipse(circle);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    const qreal width = badgeIconWidth * diameter;
    renderCentred(
        badge, painter,
        QRectF(circle.center().x() - width / 2.0, circle.center().y() - width / 2.0, width, width));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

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
        // Most symbols have no badge: no renderer is made for one (an empty path is a
        // warning on every draw).
        const QString badgePath = m_table.badgePath(name);
        std::optional<QSvgRenderer> badge;
        if (!badgePath.isEmpty())
            badge.emplace(badgePath);
        if (badge && badge->isValid()) {
            const qreal side = std::min(width, height);
            const QRectF square((width - side) / 2.0, (height - side) / 2.0, side, side);
            renderCentred(renderer, painter, square.translated(-badgeShift * side, 0));
            drawBadge(*badge, painter, square);
        } else {
            renderCentred(renderer, painter, QRectF(0, 0, width, height));
        }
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
