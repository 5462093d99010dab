#pragma once

#include "AppCapabilities.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The developer screen's model; for now it only keeps the window's capabilities.
class DeveloperViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")

public:
    explicit DeveloperViewModel(AppCapabilities capabilities, QObject *parent = nullptr);

    const AppCapabilities &capabilities() const { return m_capabilities; }

private:
    AppCapabilities m_capabilities;
};

} // namespace brimvale
