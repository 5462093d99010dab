#pragma once

#include "ui/desktop/UrlOpener.h"

#include <QList>

namespace brimvale::test {

// Records the pages it is asked to open instead of starting a browser.
class RecordingUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return succeeds;
    }

    QList<QUrl> opened;
    bool succeeds = true;
};

} // namespace brimvale::test
