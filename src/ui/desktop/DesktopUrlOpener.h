#pragma once

#include "ui/desktop/UrlOpener.h"

namespace brimvale {

// Opens pages through the desktop's URL handler.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

} // namespace brimvale
