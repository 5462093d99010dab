#pragma once

#include "core/platform/FileManager.h"
#include "core/platform/PathResolver.h"
#include "core/platform/UniqueFd.h"
#include "core/text/Location.h"
#include "core/text/Result.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale::platform::Trash {

// The freedesktop.org trash: a trash folder holds "files" (the trashed items) and "info"
// (one NAME.trashinfo per item, telling where it came from and when).

// The home trash folder: $XDG_DATA_HOME/Trash when that variable holds an absolute path,
// else HOME/.local/share/Trash. Nothing when the home folder is unknown ("/").
std::optional<Location> homeTrash(const Location &home);

// An opened trash folder.
struct Folder
{
    Location location;
    UniqueFd files;
    UniqueFd info;
};

// The home trash, with its folders created when missing.
Result<Folder, FileError> openHomeTrash(const Location &home);

// The trash of the file system whose top folder is `topdir`: $topdir/.Trash/$uid when
// $topdir/.Trash is a folder (not a link) with the sticky bit and that folder is usable, else
// $topdir/.Trash-$uid. Usable means ours, not a link, no access for group or others (mode
// 0700 or stricter), with "files" and "info" just as private; FileError::unsafeTrash
// otherwise. Created (0700) when missing.
Result<Folder, FileError> openTopdirTrash(const Location &topdir);

// Moves `item` (a link as itself), found as `parent` holds it, into the home trash when it lies on
// the home trash's file system, else into the trash at the top of its own file system. The trash
// information is created first and exclusively (a clash picks another name), then the item is
// renamed in relative to the folder that holds it, never replacing anything. On failure the
// information is removed again and the item stays where it was. Refused: an item inside a
// trash already (FileError::alreadyInTrash), a mount point and a folder that holds one
// (FileError::mountPoint). Returns the item's new location in the trash's "files" folder.
Result<Location, FileError> moveToTrash(const Location &item, const OpenedParent &parent,
                                        const Location &home);

// Whether the standardized path `folder` is a trash folder: the home trash (whose path is
// `homeTrashPath`, empty for none), or a volume's ".Trash-UID" or ".Trash/UID" (of any
// user).
bool isTrashFolder(std::string_view folder, std::string_view homeTrashPath);

// Whether the standardized path `item` is the "files" folder of a trash folder or lies
// inside it.
bool isInsideTrash(std::string_view item, std::string_view homeTrashPath);

// The name tried for the `attempt`-th time (from 1): the name itself, then "stem.N.ext"
// ("report.txt", "report.2.txt", ...); cut so that the info file's name still fits, never to
// an empty name, "." or "..".
std::string candidateName(std::string_view name, int attempt);

// The text of a .trashinfo file; the deletion date in local time.
std::string infoText(std::string_view path, std::time_t deletion);

} // namespace brimvale::platform::Trash
