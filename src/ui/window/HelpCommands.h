#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace brimvale {

class UrlOpener;

// The Help menu's items: the user guide, then the privacy policy.
class HelpCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // Each item is {titleKey, url}, in menu order.
    Q_PROPERTY(QVariantList items READ items CONSTANT)

public:
    struct Item
    {
        QString titleKey;
        QUrl url;
    };

    explicit HelpCommands(UrlOpener &opener, QObject *parent = nullptr);

    static const std::vector<Item> &table();
    QVariantList items() const;

    // Opens the item's page; a page that cannot be opened is passed over in silence.
    Q_INVOKABLE void trigger(int index);

private:
    UrlOpener &m_opener;
};

} // namespace brimvale
