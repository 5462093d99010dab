#include "ui/style/L10n.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <cmath>
#include <memory>

namespace brimvale::L10n {

namespace {

QString valueText(const QVariant &value, bool localized)
{
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        number = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Counts arrive from QML as numbers; only whole ones are counts.
        const double real = value.toDouble();
        if (std::trunc(real) != real || std::abs(real) > 9.0e18)
            return value.toString();
        number = static_cast<qint64>(real);
        break;
    }
    default:
        return value.toString();
    }
    return localized ? QLocale().toString(number) : QString::number(number);
}

} // namespace

QString text(const QString &key)
{
    if (key.isEmpty())
        return key;
    const QByteArray id = key.toUtf8();
    return qtTrId(id.constData());
}

QString format(const QString &key, const QVariantList &values)
{
    return fill(text(key), values);
}

QString fill(const QString &pattern, const QVariantList &values)
{
    QString out;
    out.reserve(pattern.size());
    const qsizetype length = pattern.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%')) {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool localized = j < length && pattern.at(j) == QLatin1Char('L');
        if (localized)
            ++j;
        int index = 0;
        qsizetype digits = 0;
        while (j < length && digits < 2 && pattern.at(j).isDigit()) {
            index = index * 10 + pattern.at(j).digitValue();
            ++j;
            ++digits;
        }
        if (digits == 0 || index < 1 || index > values.size()) {
            out.append(pattern.mid(i, j - i));
        } else {
            out.append(valueText(values.at(index - 1), localized));
        }
        i = j;
    }
    return out;
}

bool installTranslator(QCoreApplication &app)
{
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QStringLiteral(":/i18n");
    if (!translator->load(QLocale(), QStringLiteral("brimvale"), QStringLiteral("_"), folder)
        && !translator->load(QStringLiteral("brimvale_en"), folder)) {
        return false;
    }
    translator->setParent(&app);
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace brimvale::L10n
