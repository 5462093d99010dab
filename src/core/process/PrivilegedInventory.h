#pragma once

#include "core/process/PrivilegedEntry.h"
#include "core/text/Location.h"
#include "core/text/RawValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Command lines for the administrator's shell and the reading of their output. Runs nothing
// and keeps no state. Every path reaches the shell single-quoted, and a removal command
// exists only when every path lies strictly below an allowed root.
namespace brimvale::PrivilegedInventory {

// "/Library/Caches" and "/Library/Logs", in this order.
const std::vector<Location> &allowedRoots();

enum class Maintenance { flushDNS, purgeMemory };

std::string_view rawValue(Maintenance action);
inline std::string_view id(Maintenance action)
{
    return rawValue(action);
}
// The shell command that carries the action out.
std::string_view command(Maintenance action);

// The text between single quotes, every ' written as '\'' so that a POSIX shell reads
// exactly the text given.
std::string shellQuote(std::string_view text);

// "du -sk '<root>'/* 2>/dev/null" for each root, joined by "; ".
std::string listCommand(const std::vector<Location> &roots);

// listCommand with du ending each record in NUL ("du -0sk"): a name may hold a line feed or a
// carriage return, never a NUL, so no name can forge a record or split one.
std::string listRecordsCommand(const std::vector<Location> &roots);

// Reads du's "<kilobytes>\t<path>" records, largest first; records of another shape are
// skipped. Output holding a NUL is read as NUL-ended records, whatever the paths hold;
// other output as lines ended by LF, CR or both. The path is kept exactly as listed.
std::vector<PrivilegedEntry> parseDuOutput(std::string_view output);

// "rm -rf" with every path quoted; nothing when the list is empty or any path is a root
// itself or not strictly below one.
std::optional<std::string> removeCommand(const std::vector<Location> &urls,
                                         const std::vector<Location> &roots);

} // namespace brimvale::PrivilegedInventory

namespace brimvale {

template<>
inline constexpr std::array<PrivilegedInventory::Maintenance, 2>
    allCases<PrivilegedInventory::Maintenance>{PrivilegedInventory::Maintenance::flushDNS,
                                               PrivilegedInventory::Maintenance::purgeMemory};

template<>
std::optional<PrivilegedInventory::Maintenance>
fromRawValue<PrivilegedInventory::Maintenance>(std::string_view raw);

} // namespace brimvale
