/*
 * Tells bundle folders from plain ones by the last extension of their name, lowered into a small
 * buffer and compared with a fixed list.
 */
#include "core/platform/Package.h"

namespace brimvale::platform {

const std::array<std::string_view, 17> &packageExtensions()
{
    static constexpr std::array<std::string_view, 17> extensions{
        ".app",        ".appex",     ".bundle",      ".component",   ".framework", ".kext",
        ".mdimporter", ".plugin",    ".prefpane",    ".qlgenerator", ".saver",     ".xpc",
        ".xcarchive",  ".xcodeproj", ".xcworkspace", ".playground",  ".docset"};
    return extensions;
}

bool isPackageName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // A name with only a leading dot has no stem: .app is refused, while Foo.App goes on with
    // .App.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view extension = name.substr(dot);
    // Keeps the copy below within its buffer; the longest extension listed has 12 characters.
    if (extension.size() > 16)
        return false;
    char lowered[16];
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(lowered, extension.size());
    for (std::string_view candidate : packageExtensions()) {
        if (candidate == key)
            return true;
    }
    return false;
}

} // namespace brimvale::platform
