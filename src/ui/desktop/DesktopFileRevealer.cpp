/*
 * Asks the desktop's file manager over the D-Bus session bus to show an item, and opens the item's
 * parent folder through the UrlOpener when there is no bus or the call fails. The call is
 * asynchronous: reveal returns at once and the fallback runs later, so the opener must outlive any
 * call still pending.
 */
#include "ui/desktop/DesktopFileRevealer.h"

#include "core/text/Location.h"
#include "core/text/PercentEncoding.h"
#include "ui/desktop/DesktopUrlOpener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>

namespace brimvale {

namespace {

constexpr const char *fileManagerPath = "/org/freedesktop/FileManager1";
constexpr const char *fileManagerInterface = "org.freedesktop.FileManager1";
// Long enough for the bus to start a file manager that is not running yet.
constexpr int answerTimeoutMs = 10'000;

// Encoded from the bytes themselves: a name that is not UTF-8 names that file, not one whose
// name holds U+FFFD.
QString fileUri(const std::string &path)
{
    return QString::fromLatin1("file://" + percentEncoded(path));
}

QUrl fileUrl(const std::string &path)
{
    // Parses text that is already encoded, so a %20 stays as it is and does not become %2520.
    return QUrl::fromEncoded(fileUri(path).toLatin1(), QUrl::StrictMode);
}

} // namespace

DesktopFileRevealer::DesktopFileRevealer(UrlOpener &opener, QString service)
    : m_opener(opener)
    , m_service(std::move(service))
{ }

void DesktopFileRevealer::reveal(const std::string &path)
{
    // A file URI needs an absolute path, so an empty or relative one is ignored.
    if (path.empty() || path.front() != '/')
        return;
    const Location item = Location::fromPath(path);
    const QUrl folder = fileUrl(item.deletingLastPathComponent().path());
    // The callback captures this pointer and not the revealer, so it does not depend on the
    // revealer still existing.
    UrlOpener *opener = &m_opener;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        opener->open(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, QString::fromLatin1(fileManagerPath), QString::fromLatin1(fileManagerInterface),
        QStringLiteral("ShowItems"));
    // ShowItems expects a list of URIs and a startup id; the empty string has to be sent to match
    // that signature.
    call << QStringList{fileUri(item.path())} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [opener, folder](QDBusPendingCallWatcher *done) {
                         if (QDBusPendingReply<>(*done).isError())
                             opener->open(folder);
                         done->deleteLater();
                     });
}

DesktopFileRevealer &DesktopFileRevealer::platform()
{
    // Declared before the revealer that refers to it, and so destroyed after it.
    static DesktopUrlOpener opener;
    static DesktopFileRevealer instance(opener);
    return instance;
}

} // namespace brimvale
