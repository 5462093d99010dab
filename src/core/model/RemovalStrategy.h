#pragma once

#include "core/model/ToolID.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace brimvale {

// A removal carried out by an external tool.
struct VendorCommand
{
    ToolID tool = ToolID::xcrun;
    std::vector<std::string> arguments;
    // The argument that stands for the identifier of the item to remove.
    std::optional<std::string> idPlaceholder;
    // Seconds the run may take.
    double timeout = 0;

    VendorCommand(ToolID tool, std::vector<std::string> arguments,
                  std::optional<std::string> idPlaceholder, double timeout);

    // Every argument equal to the placeholder (whole, case-sensitive) replaced by `id`,
    // when both are present; otherwise the arguments unchanged.
    std::vector<std::string> resolvedArguments(const std::optional<std::string> &id) const;

    bool operator==(const VendorCommand &) const = default;
};

// Declared for the case that a vendor command's tool cannot be used; nothing acts on it.
enum class VendorFallback { deleteImmediately, moveToTrash, unavailable };

// How a category's findings are removed.
struct RemovalStrategy
{
    struct VendorCommand
    {
        brimvale::VendorCommand command;
        VendorFallback fallback;
    };
    struct DeleteImmediately
    {
    };
    struct MoveToTrash
    {
    };

    using Value = std::variant<VendorCommand, DeleteImmediately, MoveToTrash>;
    Value value;

    template<class Case>
    requires std::is_constructible_v<Value, Case> RemovalStrategy(Case c)
        : value(std::move(c))
    { }

    static RemovalStrategy vendorCommand(brimvale::VendorCommand command, VendorFallback fallback)
    {
        return VendorCommand{std::move(command), fallback};
    }
    static RemovalStrategy deleteImmediately() { return DeleteImmediately{}; }
    static RemovalStrategy moveToTrash() { return MoveToTrash{}; }

    // The vendor command of a vendor-command strategy; nothing otherwise.
    const brimvale::VendorCommand *command() const;
    bool isMoveToTrash() const { return std::holds_alternative<MoveToTrash>(value); }
    bool requiresProcess() const { return std::holds_alternative<VendorCommand>(value); }
};

} // namespace brimvale
