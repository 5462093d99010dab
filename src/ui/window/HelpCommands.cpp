#include "ui/window/HelpCommands.h"

#include "ui/desktop/AppSupportLinks.h"
#include "ui/desktop/UrlOpener.h"

#include <QVariantMap>

namespace brimvale {

HelpCommands::HelpCommands(UrlOpener &opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
{ }

const std::vector<HelpCommands::Item> &HelpCommands::table()
{
    static const std::vector<Item> items{
        {QStringLiteral("help.userGuide"), AppSupportLinks::userGuideURL()},
        {QStringLiteral("help.privacyPolicy"), AppSupportLinks::privacyPolicyURL()},
    };
    return items;
}

QVariantList HelpCommands::items() const
{
    QVariantList out;
    for (const Item &item : table())
        out.append(QVariantMap{{QStringLiteral("titleKey"), item.titleKey},
                               {QStringLiteral("url"), item.url}});
    return out;
}

void HelpCommands::trigger(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= table().size())
        return;
    (void)m_opener.open(table()[static_cast<std::size_t>(index)].url);
}

} // namespace brimvale
