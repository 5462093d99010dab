#pragma once

#include "AppCapabilities.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimvale {

// The large-file screen's model; for now it only keeps the window's capabilities.
class LargeFilesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the root view")

public:
    explicit LargeFilesViewModel(AppCapabilities capabilities, QObject *parent = nullptr);

    const AppCapabilities &capabilities() const { return m_capabilities; }

private:
    AppCapabilities m_capabilities;
};

} // namespace brimvale
