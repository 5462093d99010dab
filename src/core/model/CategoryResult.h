#pragma once

#include "core/model/CategoryID.h"
#include "core/model/Finding.h"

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

    std::int64_t totalBytes() const;
    // No findings, whatever the warnings and the reason.
    bool isEmpty() const { return findings.empty(); }
};

} // namespace brimvale
