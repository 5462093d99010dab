#pragma once

#include "core/model/CategoryID.h"
#include "core/model/Finding.h"
#include "core/model/Footprint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

// What scanning one category produced.
struct CategoryResult
{
    CategoryID categoryID;
    std::vector<Finding> findings;
    std::vector<std::string> warnings;
    std::optional<std::string> unavailableReason;

    explicit CategoryResult(CategoryID id, std::vector<Finding> findings = {},
                            std::vector<std::string> warnings = {},
                            std::optional<std::string> unavailableReason = std::nullopt);

    // What removing every finding frees: a file of several links counts once, when all of
    // its links lie in the findings.
    std::int64_t totalBytes() const;
    // The same, with the files whose other links lie outside the findings.
    Footprint footprint() const;
    // No findings, whatever the warnings and the reason.
    bool isEmpty() const { return findings.empty(); }
};

} // namespace brimvale
