/*
 * Builds two https addresses on the host set at build time. Each is made on the first call and
 * returned by reference to that same object afterwards.
 */
#include "ui/desktop/AppSupportLinks.h"

namespace brimvale::AppSupportLinks {

namespace {

QUrl page(const char *path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral(BRIMVALE_SUPPORT_HOST));
    url.setPath(QString::fromLatin1(path));
    return url;
}

} // namespace

const QUrl &userGuideURL()
{
    static const QUrl url = page("/ambrettoweave/help.html");
    return url;
}

const QUrl &privacyPolicyURL()
{
    static const QUrl url = page("/ambrettoweave/privacy.html");
    return url;
}

} // namespace brimvale::AppSupportLinks
