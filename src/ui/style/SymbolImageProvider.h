#pragma once

#include <QQuickImageProvider>

namespace brimvale {

class SymbolTable;

// Serves "image://symbol/<name>?color=<hex>[&gradient=1]": the named icon rendered at the
// requested size and tinted with the colour, or with a gentle top-to-bottom gradient of it.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    SymbolImageProvider();
    explicit SymbolImageProvider(const SymbolTable &table);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const SymbolTable &m_table;
};

} // namespace brimvale
