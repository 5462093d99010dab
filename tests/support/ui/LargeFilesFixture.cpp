/*
 * Fills a temporary home with sample files and builds a large-files model over it. The model works
 * through the failing file manager, which wraps the scripted one, which wraps the real one, so a
 * test can inject errors, hold walks and enlarge sizes separately.
 */
#include "support/ui/LargeFilesFixture.h"

#include <cerrno>

namespace brimvale::test {

namespace {

// Home-relative path and bytes written; the listed size is the allocated size times the
// scale, so 4 KiB on disk shows as 409.6 MB.
struct SampleFile
{
    const char *path;
    std::size_t bytes;
};

// With 4 KiB blocks, 60000 bytes take 15 blocks, or 61440 bytes, and are listed as 6.144 GB; an
// empty file stays at zero.
constexpr std::int64_t sizeScale = 100'000;

constexpr SampleFile sampleFiles[] = {
    {"Downloads/linux-desktop-24.04-amd64.iso", 60000},
    {"VirtualMachines/build-server/disk0.qcow2", 20000},
    {"Movies/Screen Recording 2024-05-02 at 10.41.17.mov", 30000},
    {"Projects/vision/data/train-images-0001-of-0004.parquet", 12000},
    {".cache/models/text-encoder/model.safetensors", 9000},
    {"Documents/Archive/photos-2019.zip", 5000},
    {"Downloads/notes.txt", 0},
};

} // namespace

LargeFilesFixture::LargeFilesFixture(QObject *parent)
    : QObject(parent)
{
    for (const SampleFile &file : sampleFiles)
        m_home.writeFile(file.path, file.bytes);
    m_scripted.scaleSizes(sizeScale);
}

LargeFilesFixture::~LargeFilesFixture()
{
    // A walk still held would otherwise keep waiting while the model is being destroyed.
    m_scripted.release();
    m_vm.reset();
}

void LargeFilesFixture::build()
{
    // A repeated call keeps the existing model and does not emit built() again.
    if (m_vm)
        return;
    const AppCapabilities capabilities =
        m_storeBuild ? AppCapabilities::appStore() : AppCapabilities::directDistribution();
    // The flags are read only here, so changing them later does not affect the model. With a null
    // picker the fake sees no requests and panelRequests stays 0.
    m_vm = std::make_unique<LargeFilesViewModel>(
        capabilities,
        LargeFilesViewModel::Services{m_failing, m_access, m_revealer,
                                      m_realPanel ? nullptr : &m_picker});
    emit built();
}

QString LargeFilesFixture::path(const QString &homeRelative) const
{
    const std::string home = m_home.home();
    if (homeRelative.isEmpty())
        return QString::fromStdString(home);
    return QString::fromStdString(home + "/" + homeRelative.toStdString());
}

void LargeFilesFixture::failFoldersNamed(const QString &name)
{
    m_scripted.failFoldersNamed(name.toStdString());
}

void LargeFilesFixture::failToTrash(const QString &homeRelative)
{
    m_failing.fail(testing::FailingFileManager::Operation::trashItem, EACCES,
                   Location::fromPath(path(homeRelative).toStdString()));
}

void LargeFilesFixture::answerPanel(const QString &homeRelative)
{
    m_picker.answer(QUrl::fromLocalFile(path(homeRelative)));
}

} // namespace brimvale::test
