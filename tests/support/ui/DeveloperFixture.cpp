/*
 * Puts simulator, Android and runtime leftovers in front of a DeveloperViewModel. Items that live
 * in folders are written to the temporary home at once, while runtimes, device records and command
 * failures are kept in members. Whenever the model asks for a runner, runner() turns those members
 * into replies of a new fake, so a change shows only in runners made after it. Planned file
 * failures go through m_failing instead, and calls() gathers what the fakes were asked to run.
 */
#include "support/ui/DeveloperFixture.h"

#include "core/model/Uuid.h"

#include <QFileInfo>
#include <cerrno>

namespace brimvale::test {

namespace {

constexpr const char *devicesFolder = "Library/Developer/CoreSimulator/Devices";
// The runtime the stale records' devices belong to.
constexpr const char *staleRuntime = "com.apple.CoreSimulator.SimRuntime.iOS-15-0";

// Works in one pass over the input, so the ampersands it adds are not escaped again. Quotes stay
// as they are, which is fine for element text but not for attribute values.
std::string xmlEscaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Puts a backslash before quotes and backslashes only. Control characters such as newlines pass
// unchanged and would make the JSON invalid, so callers must not pass them.
std::string jsonEscaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string quoted(const std::string &text)
{
    return "\"" + jsonEscaped(text) + "\"";
}

// A missing UDID or an empty runtime leaves its key out altogether, rather than writing an empty
// value. The state is 3 for a booted device and 1 otherwise.
std::string deviceRecord(const std::optional<std::string> &udid, const std::string &name,
                         const std::string &runtime, bool booted)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    if (udid)
        xml += "  <key>UDID</key><string>" + xmlEscaped(*udid) + "</string>\n";
    xml += "  <key>name</key><string>" + xmlEscaped(name) + "</string>\n";
    if (!runtime.empty())
        xml += "  <key>runtime</key><string>" + xmlEscaped(runtime) + "</string>\n";
    xml += "  <key>state</key><integer>" + std::string(booted ? "3" : "1") + "</integer>\n";
    xml += "</dict>\n</plist>\n";
    return xml;
}

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &item : list)
        out.push_back(item.toStdString());
    return out;
}

// Commas go only between entries, and no entries give an empty string, so wrapping the result in
// braces or brackets yields valid JSON even when nothing was added.
std::string joined(const std::vector<std::string> &entries)
{
    std::string out;
    for (const std::string &entry : entries) {
        if (!out.empty())
            out += ",";
        out += entry;
    }
    return out;
}

} // namespace

DeveloperFixture::DeveloperFixture(QObject *parent)
    : QObject(parent)
{
    // Scans and batches overlap in some tests, whatever the machine's processor count.
    m_pool.setMaxThreadCount(4);
}

DeveloperFixture::~DeveloperFixture()
{
    // The order matters. A walk still held on the pool would keep waitForDone() from returning, so
    // walks are released first. The model goes next, so it cannot start more work during the wait,
    // and the wait ends before the members that tasks may use are destroyed.
    m_scripted.release();
    m_vm.reset();
    m_pool.waitForDone();
}

void DeveloperFixture::build()
{
    if (m_vm)
        return;
    const AppCapabilities capabilities =
        m_storeBuild ? AppCapabilities::appStore() : AppCapabilities::directDistribution();
    // The pool, the picker and the runner callback refer to this fixture, so the model must not
    // outlive it. A null picker selects the model's own panel.
    DeveloperViewModel::Services services{m_failing,
                                          m_access,
                                          m_revealer,
                                          m_realPanel ? nullptr : &m_picker,
                                          [this] { return runner(); },
                                          &m_pool};
    m_vm = std::make_unique<DeveloperViewModel>(capabilities, std::move(services));
    emit built();
}

std::shared_ptr<const CommandExecuting> DeveloperFixture::runner()
{
    // A fresh fake is made per request and kept in m_runners, so its calls can still be read after
    // the model has dropped it.
    auto fake = std::make_shared<testing::FakeCommandRunner>();
    m_runners.push_back(fake);
    if (m_delayMs > 0)
        fake->setDelay(std::chrono::milliseconds(m_delayMs));
    // A missing tool is a fake without replies. It is already stored and has its delay, so
    // attempts to use it are recorded and timed like the others.
    if (m_toolMissing)
        return fake;
    // Skipped when listings fail, leaving those two commands to the launch failures that
    // failListings() added.
    if (!m_listingsFail) {
        fake->reply(ToolID::xcrun, {"simctl", "runtime", "list", "-j"},
                    testing::FakeCommandRunner::output("{" + joined(m_runtimeEntries) + "}"));
        // Builds one group per runtime, for example "R":[{...},{...}] for a runtime R with two
        // devices. Without groups the reply is {"devices":{}}.
        std::vector<std::string> groups;
        for (const auto &[runtime, devices] : m_deviceGroups)
            groups.push_back(quoted(runtime) + ":[" + joined(devices) + "]");
        fake->reply(ToolID::xcrun, {"simctl", "list", "devices", "-j"},
                    testing::FakeCommandRunner::output("{\"devices\":{" + joined(groups) + "}}"));
    }
    // Planned failures are copied into each new runner, so they last across scans and are not used
    // up by the first one.
    for (const auto &[arguments, result] : m_failedCommands)
        fake->reply(ToolID::xcrun, arguments, result);
    for (const auto &[arguments, description] : m_unlaunchable)
        fake->fail(ToolID::xcrun, arguments, ProcessError::launchFailed(description));
    // Any other command succeeds without output.
    fake->replyToAny(ToolID::xcrun, testing::FakeCommandRunner::output(""));
    return fake;
}

QString DeveloperFixture::path(const QString &homeRelative) const
{
    const std::string home = m_home.home();
    if (homeRelative.isEmpty())
        return QString::fromStdString(home);
    return QString::fromStdString(home + "/" + homeRelative.toStdString());
}

QString DeveloperFixture::addSimulator(const QString &name, const QString &runtime, bool booted,
                                       int kilobytes, const QString &udid)
{
    // The UDID serves as both the folder name and the value in device.plist, so the two agree. It
    // is returned because a caller that passed none has no other way to learn the random one.
    const std::string id = udid.isEmpty() ? Uuid::random().toString() : udid.toStdString();
    const std::string folder = std::string(devicesFolder) + "/" + id;
    m_home.writeText(folder + "/device.plist",
                     deviceRecord(id, name.toStdString(), runtime.toStdString(), booted));
    // Converted before multiplying, because 3000000 kilobytes times 1024 no longer fits a 32-bit
    // int. The count must not be negative, as the conversion would turn it into a huge size.
    m_home.writeFile(folder + "/data/Library/data.bin", static_cast<std::size_t>(kilobytes) * 1024);
    return QString::fromStdString(id);
}

void DeveloperFixture::addSimulatorWithoutUdid(const QString &folderName, const QString &name,
                                               int kilobytes)
{
    const std::string folder = std::string(devicesFolder) + "/" + folderName.toStdString();
    // Neither a UDID nor a runtime is written, so the folder name is the only thing left that can
    // identify this device.
    m_home.writeText(folder + "/device.plist",
                     deviceRecord(std::nullopt, name.toStdString(), "", false));
    m_home.writeFile(folder + "/data/data.bin", static_cast<std::size_t>(kilobytes) * 1024);
}

void DeveloperFixture::addAVD(const QString &name, const QString &target, int kilobytes)
{
    // A virtual device has two parts: an .ini file, and an .avd folder that the file names by
    // absolute path. Both come from the same base, so they stay matched. The .ini has spaces
    // around one equals sign and none around the others, so a reader has to accept both forms.
    const std::string base = ".android/avd/" + name.toStdString();
    m_home.writeText(base + ".ini",
                     "avd.ini.encoding=UTF-8\npath=" + m_home.home() + "/" + base
                         + ".avd\ntarget = " + target.toStdString() + "\n");
    m_home.writeFile(base + ".avd/userdata-qemu.img", static_cast<std::size_t>(kilobytes) * 1024);
    // Adds 19 bytes to the folder, so 10 kilobytes asked for become 10240 + 19 = 10259 bytes of
    // content.
    m_home.writeText(base + ".avd/config.ini", "hw.lcd.density=420\n");
}

void DeveloperFixture::addStudio(const QString &label, int kilobytes)
{
    // Writes just the executable and no Info.plist, so the label appears only in the bundle's
    // name.
    m_home.writeFile("Applications/" + label.toStdString() + ".app/Contents/MacOS/studio",
                     static_cast<std::size_t>(kilobytes) * 1024);
}

void DeveloperFixture::addStudioSettings(const QString &folderName, int kilobytes)
{
    // The whole size goes into one options file; the folder name is what tells one set of settings
    // from another.
    m_home.writeFile("Library/Application Support/Google/" + folderName.toStdString()
                         + "/options/other.xml",
                     static_cast<std::size_t>(kilobytes) * 1024);
}

void DeveloperFixture::addRuntime(const QString &id, const QString &identifier,
                                  const QString &version, qint64 sizeBytes, bool usedByDevice)
{
    // The id is used twice, as the entry's key and as its "identifier" field, while the identifier
    // argument becomes "runtimeIdentifier". Swapping the two arguments would break the link to
    // devices, which are grouped under the latter.
    const std::string key = quoted(id.toStdString());
    m_runtimeEntries.push_back(
        key + ":{\"identifier\":" + key + ",\"runtimeIdentifier\":"
        + quoted(identifier.toStdString()) + ",\"version\":" + quoted(version.toStdString())
        + ",\"deletable\":true,\"sizeBytes\":" + std::to_string(sizeBytes) + "}");
    // The tool groups devices by the runtime they run on.
    if (usedByDevice)
        m_deviceGroups[identifier.toStdString()].push_back(
            "{\"udid\":" + quoted(Uuid::random().toString()) + ",\"name\":\"In use\"}");
}

void DeveloperFixture::addStaleRecord(const QString &udid, const QString &name)
{
    // Only the tool's listing gets this record and no folder is created. Its data path therefore
    // points at nothing, unless addSimulator() was called with the same UDID.
    const std::string dataPath =
        m_home.home() + "/" + devicesFolder + "/" + udid.toStdString() + "/data";
    m_deviceGroups[staleRuntime].push_back(
        "{\"udid\":" + quoted(udid.toStdString()) + ",\"name\":" + quoted(name.toStdString())
        + ",\"state\":\"Shutdown\",\"isAvailable\":true,\"dataPath\":" + quoted(dataPath) + "}");
}

void DeveloperFixture::failCommand(const QStringList &arguments, int exitCode,
                                   const QString &stderr)
{
    // The tool starts but ends with this exit code and error text, and prints nothing to standard
    // output. The arguments leave out xcrun itself, which runner() supplies.
    m_failedCommands.emplace_back(
        toStd(arguments), testing::FakeCommandRunner::output("", exitCode, stderr.toStdString()));
}

void DeveloperFixture::failToLaunch(const QStringList &arguments, const QString &description)
{
    // Unlike failCommand(), this gives a launch error with no exit code, as if the tool could not
    // be started at all.
    m_unlaunchable.emplace_back(toStd(arguments), description.toStdString());
}

void DeveloperFixture::failListings()
{
    m_listingsFail = true;
    for (const char *listing : {"runtime", "devices"}) {
        // These lists must stay identical to the ones in runner(). With a mismatch the listing
        // would fall to the catch-all reply and succeed with empty output instead of failing.
        const std::vector<std::string> arguments = std::string(listing) == "runtime"
            ? std::vector<std::string>{"simctl", "runtime", "list", "-j"}
            : std::vector<std::string>{"simctl", "list", "devices", "-j"};
        m_unlaunchable.emplace_back(arguments, "No such file or directory");
    }
}

void DeveloperFixture::setToolDelay(int milliseconds)
{
    // Applies to runners made from now on; zero or less leaves them without a delay.
    m_delayMs = milliseconds;
}

std::vector<testing::FakeCommandRunner::Call> DeveloperFixture::calls() const
{
    std::vector<testing::FakeCommandRunner::Call> out;
    // Ordered by when each runner was made, then by call within it. When two runners overlap, this
    // is not the order in time.
    for (const auto &fake : m_runners) {
        for (const testing::FakeCommandRunner::Call &call : fake->calls())
            out.push_back(call);
    }
    return out;
}

QStringList DeveloperFixture::toolCalls() const
{
    QStringList out;
    for (const testing::FakeCommandRunner::Call &call : calls()) {
        // The name is fixed because runner() sets up replies for xcrun alone. Arguments are joined
        // by spaces without quoting, giving lines such as "xcrun simctl list devices -j".
        QString line = QStringLiteral("xcrun");
        for (const std::string &argument : call.arguments)
            line += QLatin1Char(' ') + QString::fromStdString(argument);
        out.append(line);
    }
    return out;
}

void DeveloperFixture::failToTrash(const QString &homeRelative)
{
    // Trashing and removing are separate operations, so this leaves permanent removal of the same
    // item working, and failToRemove() leaves trashing working.
    m_failing.fail(testing::FailingFileManager::Operation::trashItem, EACCES,
                   Location::fromPath(path(homeRelative).toStdString()));
}

void DeveloperFixture::failToRemove(const QString &homeRelative)
{
    m_failing.fail(testing::FailingFileManager::Operation::removeItem, EACCES,
                   Location::fromPath(path(homeRelative).toStdString()));
}

void DeveloperFixture::answerPanel(const QString &homeRelative)
{
    m_picker.answer(QUrl::fromLocalFile(path(homeRelative)));
}

bool DeveloperFixture::exists(const QString &homeRelative) const
{
    // Looks at the disk directly, past the scripted and failing managers. A symbolic link whose
    // target is missing counts as absent.
    return QFileInfo::exists(path(homeRelative));
}

bool DeveloperFixture::inTrash(const QString &name) const
{
    // Finds the exact name only; an item renamed on its way into the Trash to avoid a clash is not
    // found under its old name.
    return QFileInfo::exists(QString::fromStdString(m_home.home())
                             + QStringLiteral("/.local/share/Trash/files/") + name);
}

} // namespace brimvale::test
