/*
 * Rates the removal of a folder by its own name and the names of the entries directly inside it,
 * without reading file contents. classify() asks markers() first, and a marker outranks whatever
 * would otherwise keep the declared risk: a known cache name, a vendor command or proof of disuse.
 * Names are lowercased before they are compared, so both name tables must hold lower-case text.
 */
#include "core/removal/ContentClassifier.h"

#include "core/model/SafetyPolicy.h"

#include <vector>

namespace brimvale {

namespace {

constexpr std::size_t classifyLimit = 400;

// An entry matches when its whole lowercased name equals one of exactNames or finishes with one of
// endings; an empty list matches nothing.
struct MarkerRule
{
    ContentMarker marker;
    std::vector<std::string_view> exactNames;
    std::vector<std::string_view> endings;
};

const std::vector<MarkerRule> &rules()
{
    // The views point at string literals, which live as long as the program. ".sqlite-wal" needs
    // its own ending, since "data.sqlite-wal" does not end with ".sqlite".
    static const std::vector<MarkerRule> table{
        {ContentMarker::database, {}, {".sqlite", ".sqlite3", ".db", ".realm", ".sqlite-wal"}},
        {ContentMarker::messages, {"message", "messages", "chatstorage", "chats", "chat"}, {}},
        {ContentMarker::media, {"media", "photos", "videos", "attachments", "downloads"}, {}},
        {ContentMarker::history, {"history", "backups", "archive"}, {}},
        {ContentMarker::editorState, {"globalstorage", "workspacestorage", "user"}, {}},
        {ContentMarker::conversations, {"conversations", "conversation", "threads"}, {}},
        {ContentMarker::models, {"models", "weights", "checkpoints", "vm_bundles"}, {}},
        {ContentMarker::mail, {"mail data", "envelope index"}, {}},
    };
    return table;
}

} // namespace

template<>
std::optional<ContentMarker> fromRawValue<ContentMarker>(std::string_view raw)
{
    return caseWithRawValue<ContentMarker>(raw);
}

std::string_view rawValue(ContentMarker marker)
{
    switch (marker) {
    case ContentMarker::database:
        return "database";
    case ContentMarker::messages:
        return "messages";
    case ContentMarker::media:
        return "media";
    case ContentMarker::history:
        return "history";
    case ContentMarker::editorState:
        return "editorState";
    case ContentMarker::conversations:
        return "conversations";
    case ContentMarker::models:
        return "models";
    case ContentMarker::mail:
        return "mail";
    }
    // Reached only by a value outside the enumerators, as each one returns from the switch.
    return {};
}

namespace CacheVocabulary {

const std::set<std::string, std::less<>> &names()
{
    static const std::set<std::string, std::less<>> table{"caches",
                                                          "cache",
                                                          "derivateddata",
                                                          "deriveddata",
                                                          "compilationcache",
                                                          "modulecache.noindex",
                                                          "_cacache",
                                                          "_npx",
                                                          "cacheddata",
                                                          "code cache",
                                                          "gpucache",
                                                          "symbolcache",
                                                          "tmp",
                                                          "temp",
                                                          "logs",
                                                          "crashreporter"};
    return table;
}

bool isDocumentedCache(std::string_view name)
{
    // The whole name has to match: "Code Cache" is found as "code cache", but "MyCache" is not.
    return names().count(asciiLowercased(name)) != 0;
}

} // namespace CacheVocabulary

namespace ContentClassifier {

std::set<ContentMarker> markers(const Location &in, const FileManager &fileManager,
                                std::size_t limit)
{
    std::set<ContentMarker> found;
    if (limit == 0)
        return found;
    const Result<std::vector<DirectoryEntry>, FileError> listing =
        fileManager.contentsOfDirectory(in, std::nullopt, limit);
    // A folder that cannot be listed gives the same empty set as one without telling names, so
    // classify() goes on to its other checks.
    if (!listing)
        return found;
    const std::vector<DirectoryEntry> &entries = listing.value();
    // The limit is checked here as well as passed to the listing, so the bound holds whatever
    // length comes back.
    for (std::size_t i = 0; i < entries.size() && i < limit; ++i) {
        // "Messages.db" becomes "messages.db" and yields the database marker by its ending, but
        // not the messages marker, which needs the exact name.
        const std::string name = asciiLowercased(entries[i].url.lastPathComponent());
        for (const MarkerRule &rule : rules()) {
            for (std::string_view exact : rule.exactNames) {
                if (name == exact)
                    found.insert(rule.marker);
            }
            for (std::string_view ending : rule.endings) {
                if (name.ends_with(ending))
                    found.insert(rule.marker);
            }
        }
    }
    return found;
}

Classification classify(const Location &url, RiskLevel declared, bool hasVendorCommand,
                        bool provenUnused, const FileManager &fileManager)
{
    std::set<ContentMarker> found = markers(url, fileManager, classifyLimit);
    // Has to come before the cache-name check: a folder named "Caches" that holds "Chat.sqlite"
    // takes this branch despite its name.
    if (!found.empty())
        return {raised(declared, RiskLevel::userData), std::move(found)};
    if (CacheVocabulary::isDocumentedCache(url.lastPathComponent()) || hasVendorCommand
        || provenUnused)
        return {declared, {}};
    // With neither a marker nor a reason to rely on the declared risk, the folder is put forward
    // for review.
    return {raised(declared, RiskLevel::reviewRecommended), {}};
}

} // namespace ContentClassifier

} // namespace brimvale
