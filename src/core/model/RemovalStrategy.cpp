/*
 * Fills a vendor command's arguments with the identifier of the item to remove, and looks up the
 * command inside a removal strategy's variant.
 */
#include "core/model/RemovalStrategy.h"

namespace brimvale {

VendorCommand::VendorCommand(ToolID t, std::vector<std::string> args,
                             std::optional<std::string> placeholder, double seconds)
    : tool(t)
    , arguments(std::move(args))
    , idPlaceholder(std::move(placeholder))
    , timeout(seconds)
{ }

std::vector<std::string>
VendorCommand::resolvedArguments(const std::optional<std::string> &id) const
{
    if (!idPlaceholder || !id)
        return arguments;
    std::vector<std::string> out = arguments;
    for (std::string &argument : out) {
        // Only a whole argument counts: with the placeholder "ID", "ID" is replaced while "x/ID"
        // stays.
        if (argument == *idPlaceholder)
            argument = *id;
    }
    return out;
}

const VendorCommand *RemovalStrategy::command() const
{
    if (const auto *vendor = std::get_if<VendorCommand>(&value))
        return &vendor->command;
    return nullptr;
}

} // namespace brimvale
