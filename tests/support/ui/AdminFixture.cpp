/*
 * Connects an AdminViewModel to a fake script runner and a recording revealer, and translates
 * between Qt strings and the runner's standard ones. Outcomes queued here go to the same runner
 * that the model was built with.
 */
#include "support/ui/AdminFixture.h"

namespace brimvale::test {

AdminFixture::AdminFixture(QObject *parent)
    : QObject(parent)
    , m_vm(std::make_unique<AdminViewModel>(m_runner, m_revealer))
{ }

AdminFixture::~AdminFixture()
{
    // Held runs are let go first, so the model is not destroyed while one of them is still
    // blocked.
    m_runner.release();
    m_vm.reset();
}

QStringList AdminFixture::commands() const
{
    QStringList out;
    for (const std::string &command : m_runner.commands())
        out << QString::fromStdString(command);
    return out;
}

QString AdminFixture::sampleListing()
{
    // Sizes are in units of 1024 bytes, with a tab before the path. They add up to 4492560, which
    // makes 4600381440 bytes, or 4.6 GB.
    return QStringLiteral("2411724\t/Library/Caches/com.apple.iconservices.store\n"
                          "38212\t/Library/Caches/com.example.updater\n"
                          "1302088\t/Library/Caches/com.example.render-cache\n"
                          "652\t/Library/Caches/ColorSync\n"
                          "655360\t/Library/Logs/DiagnosticReports\n"
                          "81920\t/Library/Logs/Bluetooth\n"
                          "2604\t/Library/Logs/CrashReporter\n");
}

void AdminFixture::queueSampleListing()
{
    queueOutput(sampleListing());
}

void AdminFixture::queueOutput(const QString &output)
{
    m_runner.queue(FakeScriptRunner::output(output.toStdString()));
}

void AdminFixture::queueFailure(const QString &message)
{
    m_runner.queue(FakeScriptRunner::failure(message.toStdString()));
}

void AdminFixture::queueCancel()
{
    m_runner.queue(FakeScriptRunner::cancelled());
}

} // namespace brimvale::test
