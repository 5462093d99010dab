/*
 * Turns the text of a snapshot listing into a report, line by line. parse trims each line, drops
 * blank lines and headings, and keeps the rest whole as snapshots. firstDatePattern looks for a
 * date inside the line, and parseCompactLocalDateTime reads it as local time. A line without a
 * readable date still counts as a snapshot.
 */
#include "SnapshotParser.h"

#include "DateText.h"

namespace brimvale::SnapshotParser {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// Compares only the start of the line and ignores ASCII case, so "Snapshots for disk1:" is a
// heading too.
bool isHeading(std::string_view line)
{
    constexpr std::string_view heading = "snapshots for";
    if (line.size() < heading.size())
        return false;
    for (std::size_t i = 0; i < heading.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != heading[i])
            return false;
    }
    return true;
}

// The first run of four digits, "-", two digits, "-", two digits, "-" and six digits.
std::string_view firstDatePattern(std::string_view line)
{
    // 'd' stands for any digit, other characters for themselves. In
    // "com.example.2024-05-01-093000.local" the match starts at 12. After a mismatch the search
    // moves on by one character, so "12024-05-01-093000" matches from its second digit.
    constexpr std::string_view shape = "dddd-dd-dd-dddddd";
    for (std::size_t at = 0; at + shape.size() <= line.size(); ++at) {
        bool matches = true;
        for (std::size_t i = 0; i < shape.size() && matches; ++i)
            matches = shape[i] == 'd' ? isDigit(line[at + i]) : line[at + i] == shape[i];
        if (matches)
            return line.substr(at, shape.size());
    }
    return {};
}

} // namespace

SnapshotReport parse(std::string_view text)
{
    std::vector<LocalSnapshot> snapshots;
    std::size_t pos = 0;
    // end + 1 steps over the newline, or past the end of the text after the last line, which ends
    // the loop. With `<=` a text ending in a newline gets one more, empty line, which is skipped
    // below.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || isHeading(line))
            continue;

        LocalSnapshot snapshot{std::string(line), std::nullopt};
        // The pattern checks only the shape: 2024-13-01-000000 matches, fails to parse, and leaves
        // the snapshot without a date.
        if (const std::string_view date = firstDatePattern(line); !date.empty())
            snapshot.date = parseCompactLocalDateTime(date);
        snapshots.push_back(std::move(snapshot));
    }
    if (snapshots.empty())
        return SnapshotReport::none();
    return SnapshotReport::present(std::move(snapshots));
}

} // namespace brimvale::SnapshotParser
