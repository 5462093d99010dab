#include "ui/window/WindowTitle.h"

#include <QTranslator>

namespace brimvale {

QString windowTitle(const QTranslator *applicationTable)
{
    static const char key[] = "Brimvale";
    if (applicationTable != nullptr) {
        const QString text = applicationTable->translate(nullptr, key);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromLatin1(key);
}

} // namespace brimvale
