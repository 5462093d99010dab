#pragma once

#include <QHash>
#include <QString>

namespace brimvale {

// Maps the interface's symbol names to the icon files in the resources (":/symbols/").
class SymbolTable
{
public:
    // Parses "name file" lines, where the file may be "file+badge"; '#' starts a comment
    // line.
    static SymbolTable parse(const QString &text);
    // The table compiled into the resources, read once.
    static const SymbolTable &shared();

    // The resource path of the icon; the fallback's for an unknown name.
    QString resourcePath(const QString &name) const;
    // For a "file+badge" symbol, the resource path of the badge's icon, which is cut out of
    // a round badge at the icon's lower trailing corner; empty for a symbol without one.
    QString badgePath(const QString &name) const;
    bool contains(const QString &name) const { return m_files.contains(name); }
    QList<QString> names() const { return m_files.keys(); }

private:
    struct Files
    {
        QString icon;
        QString badge;
    };

    const Files *filesOf(const QString &name) const;

    QHash<QString, Files> m_files;
};

} // namespace brimvale
