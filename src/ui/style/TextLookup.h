#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The text lookup as QML sees it, as the singleton L10n. Literal keys in QML use qsTrId,
// which follows the same rule.
class TextLookup : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QString &key) const;
    Q_INVOKABLE QString format(const QString &key, const QVariantList &values) const;
    // For a text that names a count, the first value (see L10n::plural).
    Q_INVOKABLE QString plural(const QString &key, const QVariantList &values) const;
    // By the risk's and the group's raw values; an unknown value yields an empty text.
    Q_INVOKABLE QString riskLabel(int risk) const;
    Q_INVOKABLE QString groupTitle(int group) const;
};

} // namespace brimvale
