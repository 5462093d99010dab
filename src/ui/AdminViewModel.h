#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The admin screen's model; it exists even where the Admin section is not offered.
class AdminViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")

public:
    explicit AdminViewModel(QObject *parent = nullptr);
};

} // namespace brimvale
