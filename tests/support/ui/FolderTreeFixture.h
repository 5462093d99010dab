#pragma once

#include "support/TempHome.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace brimvale::test {

// A temporary home with folders made from QML, for views that browse the file system.
class FolderTreeFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Makes the folder (and those above it) below the home folder.
    Q_INVOKABLE void makeFolder(const QString &homeRelative) const;
    // The file URL of a place in the home folder; "" is the home folder itself.
    Q_INVOKABLE QUrl url(const QString &homeRelative) const;

private:
    testing::TempHome m_home;
};

} // namespace brimvale::test
