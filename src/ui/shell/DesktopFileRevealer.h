#pragma once

#include "ui/shell/FileRevealer.h"

namespace brimvale {

class UrlOpener;

// Opens the folder that holds the item in the desktop's file manager; the desktop's URL
// handler offers no way to select the item itself.
class DesktopFileRevealer final : public FileRevealer
{
public:
    explicit DesktopFileRevealer(UrlOpener &opener);

    void reveal(const QString &path) override;

    // Over the desktop's URL handler.
    static DesktopFileRevealer &platform();

private:
    UrlOpener &m_opener;
};

} // namespace brimvale
