#pragma once

#include "core/console/CleanTarget.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"

#include <cstdint>
#include <iosfwd>
#include <set>

namespace brimvale {

// What a console run did, for the command's exit status.
struct CleanRunSummary
{
    // Freed (or, in a dry run, to be freed) bytes of all targets.
    std::int64_t totalBytes = 0;
    // Removals that failed; each was reported as an error line.
    std::int64_t failureCount = 0;

    bool operator==(const CleanRunSummary &) const = default;
};

// The console cleaning run: finds each target's items with FileScanner, removes them
// immediately (or only reports them in a dry run) and writes a short report.
class Cleaner
{
public:
    // The home folder is the file manager's home folder of the current user.
    Cleaner(std::set<CleanTarget> targets, bool dryRun, FileManager &fileManager);

    const std::set<CleanTarget> &targets() const { return m_targets; }
    bool dryRun() const { return m_dryRun; }
    FileManager &fileManager() const { return *m_fileManager; }
    const Location &homeURL() const { return m_homeURL; }

    // The report goes to `out`; warnings ("Warning: ...") and errors ("Error: ...") to `err`.
    CleanRunSummary run(std::ostream &out, std::ostream &err) const;

private:
    std::set<CleanTarget> m_targets;
    bool m_dryRun = false;
    FileManager *m_fileManager = nullptr;
    Location m_homeURL;
};

} // namespace brimvale
