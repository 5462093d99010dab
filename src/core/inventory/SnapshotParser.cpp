/*
 * Splits the listing into lines, drops blank lines and headings, and turns each remaining line
 * into a snapshot whose name is the whole trimmed line.
 */
#include "core/inventory/SnapshotParser.h"

#include "core/text/AsciiText.h"
#include "core/text/DateText.h"

namespace brimvale::SnapshotParser {

namespace {

// The first run of four digits, "-", two digits, "-", two digits, "-" and six digits.
std::string_view firstDatePattern(std::string_view line)
{
    constexpr std::string_view shape = "dddd-dd-dd-dddddd";
    // Adding to `at` instead of subtracting from line.size() keeps the unsigned arithmetic from
    // wrapping on a line shorter than the shape.
    for (std::size_t at = 0; at + shape.size() <= line.size(); ++at) {
        if (matchesShape(line.substr(at, shape.size()), shape))
            return line.substr(at, shape.size());
    }
    return {};
}

} // namespace

SnapshotReport parse(std::string_view text)
{
    std::vector<LocalSnapshot> snapshots;
    std::size_t pos = 0;
    // After the last line pos is text.size() + 1, which ends the loop. A closing newline, or an
    // empty text, only causes one more pass with a blank line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmedBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        // The heading, such as "Snapshots for disk /:".
        if (line.empty() || startsWithIgnoringCase(line, "snapshots for"))
            continue;

        LocalSnapshot snapshot{std::string(line), std::nullopt};
        if (const std::string_view date = firstDatePattern(line); !date.empty())
            snapshot.date = parseCompactLocalDateTime(date);
        snapshots.push_back(std::move(snapshot));
    }
    if (snapshots.empty())
        return SnapshotReport::none();
    return SnapshotReport::present(std::move(snapshots));
}

} // namespace brimvale::SnapshotParser
