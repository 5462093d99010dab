#pragma once

#include "core/console/CleanTarget.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Finds the console cleaner's items, keeping away from the block list.
namespace brimvale::FileScanner {

using WarningHandler = std::function<void(const std::string &text)>;

// cache and logs: the folder walk of Library/Caches and Library/Logs below the home folder;
// trash: the folder walk of the user's Trash folder (".Trash" below the home folder when the
// file manager knows none); dsstore: every ".DS_Store" below the home folder.
//
// The folder walk lists files and folders alike, hidden ones and package contents included,
// in enumeration order. A blocked entry is left out and not entered, and so is every folder
// that holds one, since removing the folder would remove the entry with it. The ".DS_Store"
// search enters blocked folders but leaves out their matches, and lists no folder of that
// name. Like every walk, neither lists nor enters a mount point: a folder that holds one is
// listed, and its removal leaves it with an error line. An entry that cannot be read is
// reported as "skip <name>: <description>" and the walk goes on.
std::vector<Location> scan(CleanTarget target, const Location &homeURL,
                           const FileManager &fileManager, const WarningHandler &onWarning = {});

// The folder whose walk lists the target's items: Library/Caches, Library/Logs or the Trash
// folder; nothing for dsstore, which searches the whole home folder.
std::optional<Location> walkedFolder(CleanTarget target, const Location &homeURL,
                                     const FileManager &fileManager);

// `file`: the walk's entry of an item that is not a folder; nothing for a folder.
// `listed`: which file or folder the walk met at the path, when it looked at it.
using ItemHandler = std::function<void(const Location &item, const WalkEntry *file,
                                       const std::optional<FileIdentity> &listed)>;

// The items scan() lists, handed over one at a time as the walk meets them, in an order in
// which a folder comes after everything listed below it (so that each can be removed as it
// comes): an item that is not a folder at once, a folder once the walk has left it. Keeps
// no list: only the folders being walked, so that a tree of any size or depth costs little.
void forEachItem(CleanTarget target, const Location &homeURL, const FileManager &fileManager,
                 const WarningHandler &onWarning, const ItemHandler &onItem);

} // namespace brimvale::FileScanner
