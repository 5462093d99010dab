/*
 * Turns a file manager's capacity reading into a time-stamped VolumeSpace. The overloads without a
 * file manager use one shared local instance, and the boot forms pass the home folder as the
 * location to measure.
 */
#include "core/scan/VolumeProbe.h"

#include "core/files/LocalFileManager.h"

#include <chrono>

namespace brimvale::VolumeProbe {

namespace {

const FileManager &localFiles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const LocalFileManager local{};
    return local;
}

} // namespace

Result<VolumeSpace, FileError> measure(const Location &volumeContaining,
                                       const FileManager &fileManager)
{
    const Result<VolumeCapacity, FileError> read = fileManager.volumeCapacity(volumeContaining);
    if (!read)
        return Result<VolumeSpace, FileError>::failure(read.error());
    const VolumeCapacity &capacity = read.value();
    // The single available figure fills both fields, so isEstimateDegraded() is false here; a
    // missing mount point becomes "/".
    return Result<VolumeSpace, FileError>::success(VolumeSpace{
        capacity.mountPoint.value_or(Location::fromPath("/", true)), capacity.totalBytes,
        capacity.availableBytes, capacity.availableBytes, std::chrono::system_clock::now()});
}

Result<VolumeSpace, FileError> measure(const Location &volumeContaining)
{
    return measure(volumeContaining, localFiles());
}

Result<VolumeSpace, FileError> measureBoot(const FileManager &fileManager)
{
    return measure(fileManager.homeDirectory(), fileManager);
}

Result<VolumeSpace, FileError> measureBoot()
{
    return measureBoot(localFiles());
}

} // namespace brimvale::VolumeProbe
