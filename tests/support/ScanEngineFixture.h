#pragma once

#include "core/model/CategoryCatalog.h"
#include "core/platform/ForwardingFileManager.h"
#include "core/scan/ScanEngine.h"
#include "support/HomeFixture.h"

#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brimvale::testing {

// A file manager the test owns, handed to an engine without handing over its ownership.
inline std::shared_ptr<const FileManager> borrowed(const FileManager &fileManager)
{
    return std::shared_ptr<const FileManager>(std::shared_ptr<void>(), &fileManager);
}

// A start-up volume whose used space the test decides, so that the container threshold
// does not depend on the machine.
class FixedVolumeFileManager final : public ForwardingFileManager
{
public:
    FixedVolumeFileManager(FileManager &inner, std::int64_t usedBytes)
        : ForwardingFileManager(inner)
        , m_used(usedBytes)
    { }

    Result<VolumeCapacity, FileError> volumeCapacity(const Location &) const override
    {
        return Result<VolumeCapacity, FileError>::success(
            VolumeCapacity{m_used, 0, 0, Location::fromPath("/", true)});
    }

private:
    std::int64_t m_used;
};

// Tests of the scan engine: a temporary home with its context and policy, engines over the
// whole catalog, and test categories of any strategy.
class ScanEngineFixture : public HomeFixture
{
protected:
    PathContext context(std::vector<Location> projectRoots = {},
                        std::optional<Location> picked = std::nullopt) const
    {
        return PathContext(homeLocation(), std::move(picked), std::move(projectRoots));
    }

    ScanEngine engine(const FileManager &fileManager, PathContext scanContext,
                      ScanCapabilities capabilities = ScanCapabilities::appStore(),
                      std::shared_ptr<const CommandExecuting> runner = nullptr) const
    {
        SafetyPolicy scanPolicy =
            SafetyPolicy::standard(scanContext, capabilities.allowsAbsoluteRoots);
        return ScanEngine(std::move(scanPolicy), std::move(scanContext), capabilities,
                          std::move(runner), borrowed(fileManager), CategoryCatalog::all());
    }
    ScanEngine engine() const { return engine(files, context()); }

    static CleanCategory
    testCategory(DiscoveryStrategy discovery, RiskLevel risk = RiskLevel::safeAuto,
                 RemovalStrategy removal = RemovalStrategy::deleteImmediately())
    {
        return CleanCategory(CategoryID("test.category"), CategoryGroup::system, "folder", risk,
                             std::nullopt, std::move(discovery), std::move(removal), 0);
    }
    static const CleanCategory &catalogCategory(const CategoryID &id)
    {
        const CleanCategory *found = CategoryCatalog::find(id);
        if (found == nullptr)
            throw std::logic_error("no category " + id.rawValue);
        return *found;
    }

    // The findings' paths below the home folder, in their order.
    std::vector<std::string> relativePaths(const std::vector<Finding> &findings) const
    {
        std::vector<std::string> out;
        for (const Finding &finding : findings)
            out.push_back(finding.url.path().substr(home.home().size() + 1));
        return out;
    }

    // A file whose blocks are reserved without writing them: large sizes cost no time.
    std::string allocateFile(const std::string &relative, off_t bytes) const
    {
        const std::string file = home.writeFile(relative, 0);
        const int fd = ::open(file.c_str(), O_WRONLY);
        if (fd < 0 || ::posix_fallocate(fd, 0, bytes) != 0) {
            if (fd >= 0)
                ::close(fd);
            throw std::runtime_error("cannot allocate " + file);
        }
        ::close(fd);
        return file;
    }
};

} // namespace brimvale::testing
