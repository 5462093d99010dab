#pragma once

#include "ui/desktop/FileRevealer.h"

#include <QString>

namespace brimvale {

class UrlOpener;

// Shows the item selected in the desktop's file manager (the freedesktop FileManager1
// service on the session bus). When no file manager answers, it opens the folder that
// holds the item instead.
class DesktopFileRevealer final : public FileRevealer
{
public:
    static constexpr const char *defaultService = "org.freedesktop.FileManager1";

    explicit DesktopFileRevealer(UrlOpener &opener, QString service = defaultService);

    // Returns at once; the file manager's answer, or its silence, is waited for on the
    // event loop.
    void reveal(const std::string &path) override;

    // Over the session bus and the desktop's URL handler.
    static DesktopFileRevealer &platform();

private:
    UrlOpener &m_opener;
    QString m_service;
};

} // namespace brimvale
