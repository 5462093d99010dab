/*
 * Makes the controller and Help commands only once QML has finished setting showsAdmin, then emits
 * built so that bindings reread the pointers.
 */
#include "support/ui/WindowFixture.h"

namespace brimvale::test {

QStringList WindowFixture::openedUrls() const
{
    QStringList out;
    for (const QUrl &url : m_opener.opened)
        out << url.toString();
    return out;
}

void WindowFixture::componentComplete()
{
    m_controller = std::make_unique<RootController>(m_showsAdmin);
    m_helpCommands = std::make_unique<HelpCommands>(m_opener);
    emit built();
}

} // namespace brimvale::test
