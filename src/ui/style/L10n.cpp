#include "ui/style/L10n.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace brimvale::L10n {

namespace {

std::optional<qint64> countOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // Counts arrive from QML as numbers; only whole ones are counts.
        const double real = value.toDouble();
        if (std::trunc(real) != real || std::abs(real) > 9.0e18)
            return std::nullopt;
        return static_cast<qint64>(real);
    }
    default:
        return std::nullopt;
    }
}

QString valueText(const QVariant &value, bool localized)
{
    const std::optional<qint64> number = countOf(value);
    if (!number)
        return value.toString();
    return localized ? QLocale().toString(*number) : QString::number(*number);
}

// The translation's plural form for the count, with the count in place of "%n" and "%Ln".
QString numerusText(const QByteArray &id, qint64 count)
{
    if (count >= 0 && count <= std::numeric_limits<int>::max())
        return qtTrId(id.constData(), static_cast<int>(count));
    // The look-up takes an int and fills it in itself. Beyond that, pick the form of a
    // number with the same last nine digits that is never read as one, then put the count
    // where that number was written; no fixed text holds a number of ten digits.
    constexpr qint64 base = 1'000'000'000;
    const qint64 stand = base + (count < 0 ? -(count % base) : count % base);
    QString text = qtTrId(id.constData(), static_cast<int>(stand));
    text.replace(QLocale().toString(stand), QLocale().toString(count));
    text.replace(QString::number(stand), QString::number(count));
    return text;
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

QString plural(const QString &key, const QVariantList &values)
{
    if (key.isEmpty())
        return key;
    const std::optional<qint64> count = values.isEmpty() ? std::nullopt : countOf(values.first());
    const QByteArray id = key.toUtf8();
    return fill(count ? numerusText(id, *count) : qtTrId(id.constData()), values);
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
