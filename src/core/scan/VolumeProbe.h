#pragma once

#include "core/platform/FileManager.h"
#include "core/scan/VolumeSpace.h"
#include "core/text/Location.h"
#include "core/text/Result.h"

// Measures the capacity and free space of volumes.
namespace brimvale::VolumeProbe {

// The volume that holds the location, stamped with the current time. The important-usage
// figure is the space available to the user, as is the plain one: nothing on this platform
// is purgeable on demand. A volume that cannot be read fails with its error.
Result<VolumeSpace, FileError> measure(const Location &volumeContaining,
                                       const FileManager &fileManager);
Result<VolumeSpace, FileError> measure(const Location &volumeContaining);

// The start-up volume: the one that holds the home folder.
Result<VolumeSpace, FileError> measureBoot(const FileManager &fileManager);
Result<VolumeSpace, FileError> measureBoot();

} // namespace brimvale::VolumeProbe
