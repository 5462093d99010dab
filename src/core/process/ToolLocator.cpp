/*
 * Resolves a tool to a path by probing an ordered list of folders. Nothing found is cached, so a
 * tool installed later can be picked up by the next call.
 */
#include "core/process/ToolLocator.h"

namespace brimvale::ToolLocator {

const std::vector<Location> &searchDirectories()
{
    static const std::vector<Location> directories{
        Location::fromPath("/usr/bin", true), Location::fromPath("/bin", true),
        Location::fromPath("/usr/local/bin", true), Location::fromPath("/opt/homebrew/bin", true)};
    return directories;
}

std::optional<Location> locate(ToolID tool, const FileManager &fileManager)
{
    return locate(tool, fileManager, searchDirectories());
}

std::optional<Location> locate(ToolID tool, const FileManager &fileManager,
                               const std::vector<Location> &directories)
{
    for (const Location &directory : directories) {
        // Folder order settles duplicates: a tool in both /usr/bin and /opt/homebrew/bin resolves
        // to the /usr/bin copy.
        Location candidate = directory.appending(rawValue(tool), false);
        if (fileManager.isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace brimvale::ToolLocator
