/*
 * Parses a text table into a hash from symbol names to an icon file and an optional badge file,
 * and builds resource paths from it on request. Both path lookups go through filesOf, so an
 * unknown name gets the fallback's icon together with the fallback's badge, if it has one.
 */
#include "ui/style/SymbolTable.h"

#include <QFile>
#include <QRegularExpression>

namespace brimvale {

namespace {

const QString fallbackName = QStringLiteral("_fallback");

QString pathOf(const QString &file)
{
    // An absent badge must stay an empty path, not become ":/symbols/.svg", because emptiness is
    // how a caller sees that there is none.
    return file.isEmpty() ? QString()
                          : QStringLiteral(":/symbols/") + file + QStringLiteral(".svg");
}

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
        if (fields.size() != 2)
            continue;
        const QStringList files = fields.at(1).split(QLatin1Char('+'));
        // Drops "a+b+c" for its third part, and "+b" or "a+" for an empty one.
        if (files.size() > 2 || files.contains(QString()))
            continue;
        // Without a badge, value(1) yields an empty string; a repeated name replaces the earlier
        // entry.
        table.m_files.insert(fields.at(0), Files{files.at(0), files.value(1)});
    }
    return table;
}

const SymbolTable &SymbolTable::shared()
{
    static const SymbolTable table = [] {
        QFile file(QStringLiteral(":/symbols/symbols.txt"));
        // The empty table is then kept for the whole run, and every path comes out empty.
        if (!file.open(QIODevice::ReadOnly))
            return SymbolTable();
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

const SymbolTable::Files *SymbolTable::filesOf(const QString &name) const
{
    const auto found = m_files.constFind(name);
    if (found != m_files.constEnd() && name != fallbackName)
        return &found.value();
    // The fallback is itself a line of the table; without it, unknown names give null and so empty
    // paths.
    const auto fallback = m_files.constFind(fallbackName);
    return fallback == m_files.constEnd() ? nullptr : &fallback.value();
}

QString SymbolTable::resourcePath(const QString &name) const
{
    const Files *files = filesOf(name);
    return files == nullptr ? QString() : pathOf(files->icon);
}

QString SymbolTable::badgePath(const QString &name) const
{
    const Files *files = filesOf(name);
    return files == nullptr ? QString() : pathOf(files->badge);
}

} // namespace brimvale
