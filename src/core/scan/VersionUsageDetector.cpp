#include "core/scan/VersionUsageDetector.h"

#include "core/text/AsciiText.h"
#include "core/text/Utf8.h"

namespace brimvale::VersionUsageDetector {

namespace {

// Where the number of the first "gradle-" followed by a digit starts; npos when none.
std::size_t firstGradleNumber(std::string_view line)
{
    constexpr std::string_view marker = "gradle-";
    for (std::size_t at = line.find(marker); at != std::string_view::npos;
         at = line.find(marker, at + 1)) {
        const std::size_t number = at + marker.size();
        if (number < line.size() && isAsciiDigit(line[number]))
            return number;
    }
    return std::string_view::npos;
}

} // namespace

std::optional<SemanticVersion> distributionVersion(std::string_view fromWrapperProperties)
{
    const std::string_view text = fromWrapperProperties;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmedBlanks(text.substr(pos, end - pos));
        // A CRLF leaves an empty line between its two characters, dropped like any other.
        pos = end + 1;

        if (line.substr(0, 15) != "distributionUrl")
            continue;
        const std::size_t number = firstGradleNumber(line);
        if (number == std::string_view::npos)
            continue;
        // The number starts right there, so parsing takes exactly the dotted digits that
        // follow "gradle-".
        return SemanticVersion::parse(line.substr(number));
    }
    return std::nullopt;
}

std::unordered_set<SemanticVersion> gradleVersionsInUse(const std::vector<Location> &projectRoots,
                                                        std::int64_t maxDepth,
                                                        const FileManager &fileManager,
                                                        std::stop_token stop,
                                                        const WalkErrorHandler &onError)
{
    std::unordered_set<SemanticVersion> found;
    WalkOptions options;
    options.skipHidden = true;
    options.skipPackageDescendants = true;
    // Only the wrapper files are read; the folders are told apart by the listing, and those
    // never searched are left out where they are listed.
    options.lookAt = [](std::string_view name) {
        return name == "gradle-wrapper.properties";
    };
    options.enter = [maxDepth](const WalkEntry &folder) {
        const std::string_view name = folder.name();
        return folder.level <= maxDepth && name != "node_modules" && name != "Pods";
    };

    for (const Location &root : projectRoots) {
        if (stop.stop_requested())
            break;
        const auto visit = [&](const WalkEntry &entry) {
            if (entry.level > maxDepth)
                return WalkAction::skipDescendants;
            const std::string_view name = entry.name();
            if (name == "node_modules" || name == "Pods")
                return WalkAction::skipDescendants;
            if (name == "gradle-wrapper.properties") {
                const Result<std::string, FileError> text =
                    fileManager.readFile(entry.location(), maxWrapperFileBytes);
                if (!text && onError)
                    onError(entry.location(), text.error());
                if (text && isValidUtf8(text.value())) {
                    if (std::optional<SemanticVersion> version = distributionVersion(text.value()))
                        found.insert(std::move(*version));
                }
            }
            return WalkAction::proceed;
        };
        // The root is its own anchor: resolved as it stands, nothing below it followed.
        const Result<Done, FileError> walked =
            fileManager.walk(root, options, visit, onError, stop, root);
        if (!walked && onError)
            onError(root, walked.error());
    }
    return found;
}

} // namespace brimvale::VersionUsageDetector
