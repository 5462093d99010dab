#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The key by which the views name an item back to its model: the item's bytes (a path, an
// identifier) percent-encoded, so that two names differing in bytes that are not UTF-8 stay
// two keys and the model finds exactly the item shown. A display text, which turns such
// bytes into U+FFFD, is never a key.
namespace brimvale::ItemKey {

QString of(std::string_view bytes);
// Nothing for a text that no key is.
std::optional<std::string> bytes(const QString &key);

} // namespace brimvale::ItemKey
