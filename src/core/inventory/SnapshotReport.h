#pragma once

#include "core/inventory/LocalSnapshot.h"

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace brimvale {

// What listing the local snapshots found.
struct SnapshotReport
{
    // The listing named snapshots, in the tool's order.
    struct Present
    {
        std::vector<LocalSnapshot> snapshots;
        bool operator==(const Present &) const = default;
    };
    // The listing was not made or failed; the reason is plain text for diagnosis.
    struct Unavailable
    {
        std::string reason;
        bool operator==(const Unavailable &) const = default;
    };
    // The listing named no snapshot.
    struct None
    {
        bool operator==(const None &) const = default;
    };

    using Value = std::variant<Present, Unavailable, None>;
    Value value;

    template<class Case>
    requires std::is_constructible_v<Value, Case> SnapshotReport(Case c)
        : value(std::move(c))
    { }

    static SnapshotReport present(std::vector<LocalSnapshot> snapshots)
    {
        return Present{std::move(snapshots)};
    }
    static SnapshotReport unavailable(std::string reason) { return Unavailable{std::move(reason)}; }
    static SnapshotReport none() { return None{}; }

    // The snapshots of a present report; empty otherwise.
    const std::vector<LocalSnapshot> &snapshots() const;
    // A present report with at least one snapshot.
    bool shouldWarn() const { return !snapshots().empty(); }

    bool operator==(const SnapshotReport &) const = default;
};

} // namespace brimvale
