#pragma once

#include "core/model/PathSpec.h"
#include "core/text/Location.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brimvale {

// The combined judgement of one location.
struct SafetyVerdict
{
    struct Protected
    {
        std::string reason;
        bool operator==(const Protected &) const = default;
    };
    struct RequiresExplicitSelection
    {
        std::string reason;
        bool operator==(const RequiresExplicitSelection &) const = default;
    };
    struct Allowed
    {
        bool operator==(const Allowed &) const = default;
    };
    struct OutsideAllowedRoots
    {
        bool operator==(const OutsideAllowedRoots &) const = default;
    };
    struct IsRoot
    {
        bool operator==(const IsRoot &) const = default;
    };

    std::variant<Protected, RequiresExplicitSelection, Allowed, OutsideAllowedRoots, IsRoot> value;

    bool operator==(const SafetyVerdict &) const = default;
};

// Decides which locations may be looked into and which may be removed. Works on path
// texts alone and never touches the file system; an immutable value safe to share.
//
// "Below" and the fixed lists compare lowercased (ASCII) components; "the same" compares
// standardized locations exactly, letter case and folder mark included.
class SafetyPolicy
{
public:
    SafetyPolicy(Location homeURL, std::vector<Location> allowedRoots);

    // Roots: the home folder and, when allowed, /Library/Developer, /Library/Caches and
    // /Library/Logs; narrowed to the picked folder when the context has one. A home folder
    // of "/" gives no roots at all, so nothing can be scanned or removed.
    static SafetyPolicy standard(const PathContext &context, bool canScanOutsideHome);

    // The roots narrowed to `scope`: roots inside the scope stay, a root that holds the
    // scope is replaced by it, others are dropped.
    SafetyPolicy intersected(const Location &scope) const;

    // The matching list entry (lower case), never a sentence.
    std::optional<std::string> protectionReason(const Location &location) const;
    bool isProtected(const Location &location) const
    {
        return protectionReason(location).has_value();
    }
    std::optional<std::string> userContentReason(const Location &location) const;
    bool isWithinAllowedRoots(const Location &location) const;
    bool isRoot(const Location &location) const;
    // May be walked through or listed: not protected and within the roots.
    bool canScan(const Location &location) const;
    // canScan of a location directly inside a folder that passes canScan, told from what its
    // last component adds, so that a deep walk does not judge every path from the top again.
    // The same answer as canScan whenever the folder above passes it.
    bool canScanBelow(const Location &location) const;
    SafetyVerdict evaluate(const Location &location) const;
    // The four admission checks; user content passes only on explicit selection.
    bool canDelete(const Location &location, bool explicitSelection) const;
    // The folder below which no link may be followed when acting on `location`, for the
    // first allowed root that is the location or holds it as the file system sees it
    // (components compared exactly, letter case included): the home folder for a root inside
    // it, so that a picked folder there is reached from the home folder like everything else;
    // the folder holding a picked root outside the home folder, so that the picked folder
    // itself is never followed either; the root itself otherwise. Nothing when no root holds
    // the location so.
    std::optional<Location> anchor(const Location &location) const;

    const Location &homeURL() const { return m_home; }
    const std::vector<Location> &allowedRoots() const { return m_roots; }

    // The path components of a location's standardized form, without the root.
    static std::vector<std::string> components(const Location &location);
    // `location` lies strictly below `ancestor` (lowercased components, strictly more).
    static bool isDescendant(const Location &location, const Location &ancestor);

    static const std::set<std::string> &protectedComponents();
    static const std::array<std::string_view, 8> &protectedBundleSuffixes();
    static const std::array<std::string_view, 10> &protectedAbsolute();
    static const std::array<std::string_view, 10> &protectedHomeRelative();
    static const std::array<std::string_view, 6> &userContentHomeRelative();

private:
    // "/" followed by the lowercased path relative to the home folder; nothing when the
    // location is not the home folder or below it.
    std::optional<std::string> homeRelativeLowered(const std::string &loweredPath) const;

    Location m_home;
    std::vector<Location> m_roots;
    // The folder the roots were narrowed to: a root that is this folder was picked.
    std::optional<Location> m_picked;
    std::string m_homeLowered;
    std::vector<std::string> m_rootsLowered;
};

// ASCII lowercasing: the fixed lists are ASCII, and a locale must not change a verdict.
std::string asciiLowercased(std::string_view text);

} // namespace brimvale
