#include "ui/style/SymbolTable.h"

#include <QFile>
#include <QRegularExpression>

namespace brimvale {

namespace {

const QString fallbackName = QStringLiteral("_fallback");

} // namespace

SymbolTable SymbolTable::parse(const QString &text)
{
    SymbolTable table;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() == 2)
            table.m_files.insert(fields.at(0), fields.at(1));
    }
    return table;
}

const SymbolTable &SymbolTable::shared()
{
    static const SymbolTable table = [] {
        QFile file(QStringLiteral(":/symbols/symbols.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return SymbolTable();
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

QString SymbolTable::resourcePath(const QString &name) const
{
    QString file = m_files.value(name);
    if (file.isEmpty() || name == fallbackName)
        file = m_files.value(fallbackName);
    return file.isEmpty() ? QString()
                          : QStringLiteral(":/symbols/") + file + QStringLiteral(".svg");
}

} // namespace brimvale
