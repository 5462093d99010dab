#pragma once

#include <QString>
#include <QVariantList>

class QCoreApplication;

// The one lookup rule of the interface texts: the key is the id of a translated message;
// a key without a text yields the key itself.
namespace brimvale::L10n {

QString text(const QString &key);

// Looks the key up and fills its numbered placeholders ("%1", or "%L1" for a number in the
// locale's grouping) with the values in order. Values are 64-bit counts or texts.
QString format(const QString &key, const QVariantList &values);

// As format, for a text that names a count: the first value is the count, which picks the
// text's plural form and stands for its "%n" ("%Ln" in the locale's grouping); every value
// still fills its numbered placeholder.
QString plural(const QString &key, const QVariantList &values);

// Fills the placeholders in one pass, so a value that itself holds "%2" stays as it is.
// A placeholder without a value is left unchanged.
QString fill(const QString &pattern, const QVariantList &values);

// Installs the interface's string table for the current locale, English when there is none
// for it. Returns whether a table was installed.
bool installTranslator(QCoreApplication &app);

} // namespace brimvale::L10n
