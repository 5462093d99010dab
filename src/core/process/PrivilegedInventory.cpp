#include "core/process/PrivilegedInventory.h"

#include "core/model/SafetyPolicy.h"
#include "core/text/AsciiText.h"

#include <algorithm>
#include <limits>

namespace brimvale {

namespace PrivilegedInventory {

namespace {

// An optional sign and at least one digit, nothing else, within 64 bits.
std::optional<std::int64_t> parseCount(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Accumulate towards the sign so that INT64_MIN reads as well.
        if (__builtin_mul_overflow(value, 10, &value))
            return std::nullopt;
        if (negative ? __builtin_sub_overflow(value, digit, &value)
                     : __builtin_add_overflow(value, digit, &value))
            return std::nullopt;
    }
    return value;
}

std::string duOfEachRoot(const std::vector<Location> &roots, std::string_view du)
{
    std::string command;
    for (const Location &root : roots) {
        if (!command.empty())
            command += "; ";
        command += du;
        command += shellQuote(root.path());
        command += "/* 2>/dev/null";
    }
    return command;
}

} // namespace

const std::vector<Location> &allowedRoots()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<Location> roots{Location::fromPath("/Library/Caches", true),
                                             Location::fromPath("/Library/Logs", true)};
    return roots;
}

std::string_view rawValue(Maintenance action)
{
    switch (action) {
    case Maintenance::flushDNS:
        return "flushDNS";
    case Maintenance::purgeMemory:
        return "purgeMemory";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::string_view command(Maintenance action)
{
    switch (action) {
    case Maintenance::flushDNS:
        // The semicolon runs the second command whatever the first one returned.
        return "dscacheutil -flushcache; killall -HUP mDNSResponder";
    case Maintenance::purgeMemory:
        return "purge";
    }
    return {};
}

std::string shellQuote(std::string_view text)
{
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quoting closes, adds an escaped
        // quote and opens again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string listCommand(const std::vector<Location> &roots)
{
    return duOfEachRoot(roots, "du -sk ");
}

std::string listRecordsCommand(const std::vector<Location> &roots)
{
    return duOfEachRoot(roots, "du -0sk ");
}

std::vector<PrivilegedEntry> parseDuOutput(std::string_view output)
{
    // Names never hold a NUL, so NUL-ended records are the only ones where a line break
    // inside a name stays inside it.
    const bool records = output.find('\0') != std::string_view::npos;
    const std::string_view separators = records ? std::string_view("\0", 1) : "\r\n";
    std::vector<PrivilegedEntry> entries;
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t end = output.find_first_of(separators, pos);
        if (end == std::string_view::npos)
            end = output.size();
        const std::string_view line = output.substr(pos, end - pos);
        pos = end + 1;

        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::optional<std::int64_t> count = parseCount(trimmedBlanks(line.substr(0, tab)));
        if (!count)
            continue;
        // Not trimmed: a name ending in a blank must stay that name, or it could become the
        // path of another entry in a removal command.
        const std::string_view path = line.substr(tab + 1);
        if (path.empty() || path.front() != '/')
            continue;
        std::int64_t bytes = 0;
        if (__builtin_mul_overflow(*count, std::int64_t{1024}, &bytes))
            continue;
        Location url = Location::fromPath(path);
        std::string name = url.lastPathComponent();
        entries.push_back(PrivilegedEntry{std::move(url), std::move(name), bytes});
    }
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const PrivilegedEntry &a, const PrivilegedEntry &b) { return a.bytes > b.bytes; });
    return entries;
}

// All or nothing: the first path that fails a check discards the command built so far, so a
// partial removal is never returned. With no roots given, no path can pass.
std::optional<std::string> removeCommand(const std::vector<Location> &urls,
                                         const std::vector<Location> &roots)
{
    if (urls.empty())
        return std::nullopt;
    std::string command = "rm -rf";
    for (const Location &url : urls) {
        // Location is already standardized; its path() never ends in "/", so rm can never
        // be pointed through a link at the link's target.
        if (std::find(roots.begin(), roots.end(), url) != roots.end())
            return std::nullopt;
        // Strictly below: lowercased components, more of them than the root has.
        const bool below = std::any_of(roots.begin(), roots.end(), [&](const Location &root) {
            return SafetyPolicy::isDescendant(url, root);
        });
        if (!below)
            return std::nullopt;
        command += ' ';
        command += shellQuote(url.path());
    }
    return command;
}

} // namespace PrivilegedInventory

template<>
std::optional<PrivilegedInventory::Maintenance>
fromRawValue<PrivilegedInventory::Maintenance>(std::string_view raw)
{
    // Compares with rawValue's text exactly, case included, so "flushdns" finds nothing. An action
    // missing from allCases could not be read back.
    for (PrivilegedInventory::Maintenance action : allCases<PrivilegedInventory::Maintenance>) {
        if (PrivilegedInventory::rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

} // namespace brimvale
