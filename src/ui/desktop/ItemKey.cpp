/*
 * Turns raw bytes into ASCII keys and back, refusing text that holds characters above 0x7E.
 */
#include "ui/desktop/ItemKey.h"

#include "core/text/PercentEncoding.h"

namespace brimvale::ItemKey {

QString of(std::string_view bytes)
{
    return QString::fromLatin1(percentEncoded(bytes));
}

std::optional<std::string> bytes(const QString &key)
{
    for (const QChar c : key) {
        // Tested before toLatin1(), which cannot represent every character and would lose some.
        if (c.unicode() > 0x7E)
            return std::nullopt;
    }
    return percentDecoded(key.toLatin1().toStdString());
}

} // namespace brimvale::ItemKey
