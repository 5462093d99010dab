/*
 * Fills a temporary home with sample files and runs a CleanerViewModel on it, with tools,
 * free-space readings and pauses under the test's control. The model's file calls pass through
 * m_failing, then m_scripted, then the real local file manager. The model exists only after
 * build(), which QML reaches through componentComplete; the store build, scale and panel settings
 * are read there, so they must be set earlier. Readings and held pauses are queues that are used
 * up from the front.
 */
#include "support/ui/CleanFixture.h"

#include "core/removal/FileRemover.h"

#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <chrono>

namespace brimvale::test {

namespace {

struct SampleFile
{
    const char *path;
    std::size_t bytes;
};

// Paths are relative to the temporary home and sizes are file lengths. bytesOf() reports allocated
// space instead, which can differ because file systems hand out space in blocks, so tests should
// not compare it with these numbers.
constexpr SampleFile sampleFiles[] = {
    {"Library/Caches/com.example.browser/Cache/data_0", 9000},
    {"Library/Caches/com.example.browser/Cache/data_1", 5000},
    {"Library/Caches/com.example.browser/Code Cache/js/index", 3000},
    {"Library/Caches/com.example.editor/index.db", 2500},
    {"Library/Caches/pip/http/wheel.cache", 900},
    {"Library/Logs/com.example.sync/sync.log", 1200},
    {"Library/Logs/DiagnosticReports/Editor-2024-05-02.ips", 300},
    {".local/share/Trash/files/old-draft.txt", 700},
    {".DS_Store", 20},
    {"Projects/.DS_Store", 20},
    {"Projects/webapp/package.json", 10},
    {"Projects/webapp/node_modules/react/index.js", 12000},
    {"Projects/webapp/node_modules/lodash/lodash.js", 6000},
    {"Projects/webapp/dist/app.js", 2000},
    {"Library/Developer/Xcode/DerivedData/Editor-bxqz/Build/Products/Editor.o", 60000},
    {"Library/Developer/Xcode/DerivedData/Editor-bxqz/Index/store.db", 8000},
    {"Library/Developer/Xcode/Archives/2024-05-01/Editor 1.0.xcarchive/Info.plist", 1500},
    {".npm/_cacache/content-v2/sha512/ab/cd", 2500},
};

} // namespace

CleanFixture::CleanFixture(QObject *parent)
    : QObject(parent)
    , m_runner(std::make_shared<testing::FakeCommandRunner>())
{
    for (const SampleFile &file : sampleFiles)
        m_home.writeFile(file.path, file.bytes);
    // A Trash in the freedesktop layout keeps a record of the original path and deletion time
    // beside the item; the name must match files/old-draft.txt plus the .trashinfo ending.
    m_home.writeText(".local/share/Trash/info/old-draft.txt.trashinfo",
                     "[Trash Info]\nPath=/old-draft.txt\nDeletionDate=2024-05-01T10:00:00\n");
}

CleanFixture::~CleanFixture()
{
    // Held walks are released before the model goes, so that its tasks can finish. The variable is
    // cleared last because it is process-wide and would carry over into later tests.
    m_scripted.release();
    m_vm.reset();
    if (m_storeBuild)
        qunsetenv("APP_SANDBOX_CONTAINER_ID");
}

void CleanFixture::build(const std::function<void(CleanerViewModel::Services &)> &services)
{
    // A second call changes nothing, and its services callback is not run.
    if (m_vm)
        return;
    if (m_scale > 1)
        m_scripted.scaleSizes(m_scale);
    // Set before the capabilities and the model are made, so code that reads the variable during
    // their construction already finds it.
    if (m_storeBuild)
        qputenv("APP_SANDBOX_CONTAINER_ID", "test");
    const AppCapabilities capabilities =
        m_storeBuild ? AppCapabilities::appStore() : AppCapabilities::directDistribution();
    // Not owned: the fixture keeps the file manager.
    std::shared_ptr<FileManager> files(std::shared_ptr<void>(), &m_failing);
    // The lambda below shares ownership of this one runner, so replies a test adds after build()
    // still reach the model.
    const std::shared_ptr<testing::FakeCommandRunner> runner = m_runner;
    CleanerViewModel::Services given{
        files,
        m_access,
        m_opener,
        m_revealer,
        m_realPanel ? nullptr : &m_picker,
        [runner] { return runner; },
        [this](const Location &folder) { return nextReading(folder); },
        [this](std::chrono::milliseconds delay, std::function<void()> then) {
            // The delay is recorded whether or not the pause is held. A pause that is not held
            // still goes through a zero timer, so the callback runs from the event loop and not
            // inside the model's own call; with the fixture as context, it is dropped if the
            // fixture is gone.
            m_pauseDelays.append(static_cast<qint64>(delay.count()));
            if (m_holdPauses)
                m_pauses.push_back(std::move(then));
            else
                QTimer::singleShot(0, this, std::move(then));
        },
        4,
    };
    // Runs after the defaults are filled in, so a test can replace any of them.
    if (services)
        services(given);
    m_vm = std::make_unique<CleanerViewModel>(capabilities, std::move(given));
    emit built();
}

QStringList CleanFixture::openedUrls() const
{
    QStringList out;
    for (const QUrl &url : m_opener.opened)
        out.append(url.toString());
    return out;
}

QVariantList CleanFixture::pauseDelays() const
{
    return m_pauseDelays;
}

qint64 CleanFixture::bytesOf(const QString &homeRelative) const
{
    // Measures through m_scripted, where the scale was set, but bypasses m_failing, so planned
    // failures do not disturb the result.
    return FileRemover::allocatedSize(Location::fromPath(path(homeRelative).toStdString()),
                                      m_scripted);
}

void CleanFixture::queueReadings(std::vector<std::optional<qint64>> available)
{
    for (const std::optional<qint64> &reading : available)
        m_readings.push_back(reading);
}

Result<VolumeSpace, FileError> CleanFixture::nextReading(const Location &folder)
{
    // Recorded before the outcome is known, so failed readings count in readingsTaken() too.
    m_measured.append(QString::fromStdString(folder.path()));
    std::optional<qint64> available = 1'000'000'000'000;
    // An empty entry in the queue is a failed reading, which differs from an empty queue. With 5
    // and then nothing queued as entries, the first call reports 5 bytes, the second fails with
    // EIO and the third falls back to 10^12.
    if (!m_readings.empty()) {
        available = m_readings.front();
        m_readings.pop_front();
    }
    if (!available)
        return Result<VolumeSpace, FileError>::failure(FileError::fromErrno(EIO));
    return Result<VolumeSpace, FileError>::success(
        VolumeSpace{Location::fromPath("/", true), 2'000'000'000'000, *available, *available,
                    std::chrono::system_clock::now()});
}

QString CleanFixture::path(const QString &homeRelative) const
{
    const std::string home = m_home.home();
    // An empty path means the home folder itself, without a trailing slash.
    if (homeRelative.isEmpty())
        return QString::fromStdString(home);
    return QString::fromStdString(home + "/" + homeRelative.toStdString());
}

bool CleanFixture::exists(const QString &homeRelative) const
{
    // Asks the local file manager directly, so the answer reflects the disk whatever failures are
    // planned.
    return m_local.exists(Location::fromPath(path(homeRelative).toStdString()));
}

void CleanFixture::failRemoving(const QString &homeRelative)
{
    m_failing.fail(testing::FailingFileManager::Operation::removeItem, EACCES,
                   Location::fromPath(path(homeRelative).toStdString()));
}

void CleanFixture::failTrashListing()
{
    m_failing.fail(testing::FailingFileManager::Operation::contentsOfDirectory, EACCES,
                   m_local.trashDirectory());
}

void CleanFixture::failListing(const QString &homeRelative)
{
    m_failing.fail(testing::FailingFileManager::Operation::contentsOfDirectory, EACCES,
                   Location::fromPath(path(homeRelative).toStdString(), true));
}

bool CleanFixture::firePause()
{
    if (m_pauses.empty())
        return false;
    // Taken off the queue before it runs, because the callback may schedule another pause or call
    // firePause() again. A pause added that way waits for a later call.
    std::function<void()> then = std::move(m_pauses.front());
    m_pauses.pop_front();
    then();
    return true;
}

void CleanFixture::queueAvailable(const QVariantList &available)
{
    for (const QVariant &reading : available) {
        // JavaScript null arrives as a null variant and undefined as an invalid one; both stand
        // for a failed reading.
        if (reading.isNull() || !reading.isValid())
            m_readings.push_back(std::nullopt);
        else
            m_readings.push_back(reading.toLongLong());
    }
}

void CleanFixture::answerPanel(const QString &homeRelative)
{
    m_picker.answer(QUrl::fromLocalFile(path(homeRelative)));
}

void CleanFixture::enableOnly(const QStringList &ids)
{
    // Sets every category explicitly, on or off, so the earlier state does not matter. The model
    // must be built first; an id that matches no category has no effect.
    for (const CleanCategory &category : m_vm->categories())
        m_vm->setEnabled(category.id, ids.contains(QString::fromStdString(category.id.rawValue)));
}

void CleanFixture::offerRuntime(qint64 bytes, const QString &identifier)
{
    // The identifier goes into the JSON unescaped, so it must not contain quotes or backslashes.
    const std::string json = "{\"R1\": {\"identifier\": \"" + identifier.toStdString()
        + "\", \"deletable\": true, "
          "\"runtimeIdentifier\": \"com.apple.CoreSimulator.SimRuntime.iOS-17-2\", "
          "\"version\": \"17.2\", \"sizeBytes\": "
        + std::to_string(bytes) + "}}";
    m_runner->reply(ToolID::xcrun, {"simctl", "runtime", "list", "-j"},
                    testing::FakeCommandRunner::output(json));
    // The empty device list is what makes the runtime count as unused.
    m_runner->reply(ToolID::xcrun, {"simctl", "list", "devices", "-j"},
                    testing::FakeCommandRunner::output(R"({"devices": {}})"));
}

} // namespace brimvale::test
