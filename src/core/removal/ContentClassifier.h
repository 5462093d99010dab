#pragma once

#include "core/model/RiskLevel.h"
#include "core/platform/FileManager.h"
#include "core/text/Location.h"
#include "core/text/RawValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace brimvale {

// A kind of user data that entry names suggest.
enum class ContentMarker {
    database,
    messages,
    media,
    history,
    editorState,
    conversations,
    models,
    mail
};

template<>
inline constexpr std::array<ContentMarker, 8> allCases<ContentMarker>{
    ContentMarker::database, ContentMarker::messages,    ContentMarker::media,
    ContentMarker::history,  ContentMarker::editorState, ContentMarker::conversations,
    ContentMarker::models,   ContentMarker::mail};

template<>
std::optional<ContentMarker> fromRawValue<ContentMarker>(std::string_view raw);

std::string_view rawValue(ContentMarker marker);

// Folder names that are known caches.
namespace CacheVocabulary {

// The 16 names, lower case.
const std::set<std::string, std::less<>> &names();
// The lowercased name is one of the names.
bool isDocumentedCache(std::string_view name);

} // namespace CacheVocabulary

namespace ContentClassifier {

// The markers that the names of the first `limit` entries directly inside `folder` (in
// file-system order, hidden ones included) suggest; none when it cannot be listed.
std::set<ContentMarker> markers(const Location &in, const FileManager &fileManager,
                                std::size_t limit);

struct Classification
{
    RiskLevel risk = RiskLevel::safeAuto;
    std::set<ContentMarker> markers;

    bool operator==(const Classification &) const = default;
};

// The risk of removing a folder found by a scan whose category declares `declared`.
Classification classify(const Location &url, RiskLevel declared, bool hasVendorCommand,
                        bool provenUnused, const FileManager &fileManager);

} // namespace ContentClassifier

} // namespace brimvale
