#include "ui/style/TextLookup.h"

#include "ui/style/CategoryDisplay.h"
#include "ui/style/L10n.h"

namespace brimvale {

QString TextLookup::text(const QString &key) const
{
    return L10n::text(key);
}

QString TextLookup::format(const QString &key, const QVariantList &values) const
{
    return L10n::format(key, values);
}

QString TextLookup::plural(const QString &key, const QVariantList &values) const
{
    return L10n::plural(key, values);
}

QString TextLookup::riskLabel(int risk) const
{
    const std::optional<RiskLevel> level = fromRawValue<RiskLevel>(risk);
    return level ? localizedLabel(*level) : QString();
}

QString TextLookup::groupTitle(int group) const
{
    const std::optional<CategoryGroup> value = fromRawValue<CategoryGroup>(group);
    return value ? localizedTitle(*value) : QString();
}

} // namespace brimvale
