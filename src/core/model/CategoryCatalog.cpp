/*
 * Defines the cleaning categories as constant tables, one per group, and offers lookups over them.
 * The small helpers at the top build the discovery strategies and fill in a row. all() copies the
 * group tables into one list, and available(), group() and find() work on that list. Each table is
 * a function-local static, built on its first use, so tables can depend on one another without
 * relying on the initialisation order between source files.
 */
#include "core/model/CategoryCatalog.h"

#include "core/model/BuildFolderNames.h"

#include <algorithm>

namespace brimvale::CategoryCatalog {

namespace {

using Strategy = DiscoveryStrategy;

// The path is relative to the home directory, here and in the three helpers below, so it is
// written without a leading slash.
DiscoveryStrategy contents(std::string homeRelative)
{
    return Strategy::DirectoryContents{{RootSpec::home(std::move(homeRelative))}, 1};
}

DiscoveryStrategy whole(std::string homeRelative)
{
    return Strategy::WholeDirectory{{RootSpec::home(std::move(homeRelative))}};
}

DiscoveryStrategy tail(std::string homeRelative, VersionPattern pattern, KeepPolicy keep)
{
    return Strategy::VersionedTail{
        {RootSpec::home(std::move(homeRelative))}, std::move(pattern), std::move(keep)};
}

DiscoveryStrategy sized(std::string homeRelative, std::int64_t maxDepth)
{
    return Strategy::BfsSized{{RootSpec::home(std::move(homeRelative))}, maxDepth, 0.005};
}

// Passes nullopt for the constructor's fifth argument, so no row built here can set it; a category
// that needs it has to call the CleanCategory constructor itself.
CleanCategory category(const CategoryID &id, CategoryGroup group, const char *icon, RiskLevel risk,
                       DiscoveryStrategy discovery, RemovalStrategy removal, std::int64_t weight)
{
    return CleanCategory(id, group, icon, risk, std::nullopt, std::move(discovery),
                         std::move(removal), weight);
}

// Risk and removal go together in the tables: each S row uses deleteImmediately(), while each R
// row moves to the Trash or, for simulator runtimes, runs a vendor command. Keep the pairing in
// mind when changing a row's risk, because nothing here checks it.
constexpr RiskLevel S = RiskLevel::safeAuto;
constexpr RiskLevel R = RiskLevel::reviewRecommended;

} // namespace

// The .DS_Store row starts at the home directory itself, so its root contains the home-relative
// roots of the other rows.
const std::vector<CleanCategory> &system()
{
    static const std::vector<CleanCategory> table{
        category(CategoryID::cache(), CategoryGroup::system, "archivebox", S,
                 contents("Library/Caches"), RemovalStrategy::deleteImmediately(), 0),
        category(CategoryID::logs(), CategoryGroup::system, "doc.text", S, contents("Library/Logs"),
                 RemovalStrategy::deleteImmediately(), 1),
        category(CategoryID::trash(), CategoryGroup::system, "trash", S,
                 Strategy::DirectoryContents{{RootSpec::trashDirectory()}, 1},
                 RemovalStrategy::deleteImmediately(), 2),
        category(CategoryID::dsstore(), CategoryGroup::system, "folder.badge.minus", S,
                 Strategy::FileNameMatch{{RootSpec::home("")}, ".DS_Store", 12},
                 RemovalStrategy::deleteImmediately(), 3),
    };
    return table;
}

// The simulator runtimes row has no folder of its own and is removed by a command. "$ID" stands
// both among that command's arguments and as a parameter after them, so the two texts have to be
// changed together. The CocoaPods folder lies inside Library/Caches, the root of the cache
// category, so the two categories' roots overlap.
const std::vector<CleanCategory> &appleDev()
{
    static const std::vector<CleanCategory> table{
        category(CategoryID::derivedData(), CategoryGroup::appleDev, "hammer", S,
                 whole("Library/Developer/Xcode/DerivedData"), RemovalStrategy::deleteImmediately(),
                 10),
        category(CategoryID::deviceSupport(), CategoryGroup::appleDev, "iphone", R,
                 contents("Library/Developer/Xcode/iOS DeviceSupport"),
                 RemovalStrategy::moveToTrash(), 11),
        category(CategoryID::xcodeArchives(), CategoryGroup::appleDev, "archivebox.fill", R,
                 contents("Library/Developer/Xcode/Archives"), RemovalStrategy::moveToTrash(), 12),
        category(
            CategoryID::simulatorRuntimes(), CategoryGroup::appleDev, "square.stack.3d.up", R,
            Strategy::SimulatorRuntimes{},
            RemovalStrategy::vendorCommand(
                VendorCommand(ToolID::xcrun, {"simctl", "runtime", "delete", "$ID"}, "$ID", 300),
                VendorFallback::unavailable),
            13),
        category(CategoryID::cocoapods(), CategoryGroup::appleDev, "shippingbox", S,
                 whole("Library/Caches/CocoaPods"), RemovalStrategy::deleteImmediately(), 14),
    };
    return table;
}

const std::vector<CleanCategory> &androidDev()
{
    // Weight 33 stands before 32 here on purpose; the display sorts by weight.
    static const std::vector<CleanCategory> table{
        category(CategoryID::androidImages(), CategoryGroup::androidDev, "square.on.square", R,
                 contents("Library/Android/sdk/system-images"), RemovalStrategy::moveToTrash(), 30),
        category(CategoryID::androidNDK(), CategoryGroup::androidDev, "cpu", R,
                 contents("Library/Android/sdk/ndk"), RemovalStrategy::moveToTrash(), 31),
        category(CategoryID::androidStudioOld(), CategoryGroup::androidDev, "gearshape.2", R,
                 tail("Library/Application Support/Google",
                      VersionPattern::gluedToPrefix("AndroidStudio"), KeepPolicy::keepLatest(1)),
                 RemovalStrategy::moveToTrash(), 33),
        category(CategoryID::androidEmulator(), CategoryGroup::androidDev, "display", R,
                 whole("Library/Android/sdk/emulator"), RemovalStrategy::moveToTrash(), 32),
    };
    return table;
}

// The two versioned rows keep different things: Gradle distributions use keepInUse(), whereas
// .konan uses keepLatest(1). Three rows take a whole directory and the jobs row takes the contents
// of one.
const std::vector<CleanCategory> &toolchains()
{
    static const std::vector<CleanCategory> table{
        category(CategoryID::gradleCaches(), CategoryGroup::toolchains, "cube.box", S,
                 whole(".gradle/caches"), RemovalStrategy::deleteImmediately(), 20),
        category(CategoryID::gradleDists(), CategoryGroup::toolchains, "square.stack", R,
                 tail(".gradle/wrapper/dists", VersionPattern::prefixed("gradle-"),
                      KeepPolicy::keepInUse()),
                 RemovalStrategy::moveToTrash(), 21),
        category(CategoryID::konan(), CategoryGroup::toolchains, "k.square", R,
                 tail(".konan", VersionPattern::trailingVersion(), KeepPolicy::keepLatest(1)),
                 RemovalStrategy::moveToTrash(), 22),
        category(CategoryID::npmCache(), CategoryGroup::toolchains, "n.square", S,
                 whole(".npm/_cacache"), RemovalStrategy::deleteImmediately(), 23),
        category(CategoryID::npxCache(), CategoryGroup::toolchains, "n.square", S,
                 whole(".npm/_npx"), RemovalStrategy::deleteImmediately(), 24),
        category(CategoryID::claudeJobs(), CategoryGroup::toolchains, "clock.arrow.circlepath", S,
                 contents(".claude/jobs"), RemovalStrategy::deleteImmediately(), 25),
    };
    return table;
}

// Takes its names from defaultBuildFolderNames(), so a name added there widens this category
// without a change here.
const std::vector<CleanCategory> &projects()
{
    static const std::vector<CleanCategory> table{
        category(CategoryID::buildFolders(), CategoryGroup::projects, "folder.badge.gearshape", R,
                 Strategy::BuildFolders{ProjectScanner::defaultBuildFolderNames(), 6},
                 RemovalStrategy::moveToTrash(), 40),
    };
    return table;
}

// Library/Application Support is also the parent of the Google folder in which androidStudioOld
// looks for old versions, so these two categories' roots overlap as well.
const std::vector<CleanCategory> &containers()
{
    static const std::vector<CleanCategory> table{
        category(CategoryID::appContainers(), CategoryGroup::containers, "shippingbox.fill", R,
                 sized("Library/Containers", 3), RemovalStrategy::moveToTrash(), 50),
        category(CategoryID::groupContainers(), CategoryGroup::containers,
                 "square.stack.3d.down.right", R, sized("Library/Group Containers", 3),
                 RemovalStrategy::moveToTrash(), 51),
        category(CategoryID::appSupport(), CategoryGroup::containers, "folder.fill", R,
                 sized("Library/Application Support", 2), RemovalStrategy::moveToTrash(), 52),
    };
    return table;
}

// The order is that of the groups below, not of the weights: the Android rows with 30 to 33 come
// before the toolchain rows with 20 to 25. The rows are copies, so an entry here has a different
// address from the same entry in its group's table.
const std::vector<CleanCategory> &all()
{
    static const std::vector<CleanCategory> table = [] {
        std::vector<CleanCategory> out;
        for (const auto *groupTable :
             {&system(), &appleDev(), &androidDev(), &toolchains(), &projects(), &containers()})
            out.insert(out.end(), groupTable->begin(), groupTable->end());
        return out;
    }();
    return table;
}

// The two conditions are independent, and a category has to pass both. The result holds copies in
// the order of all(), without sorting by weight.
std::vector<CleanCategory> available(ScanCapabilities capabilities)
{
    std::vector<CleanCategory> out;
    for (const CleanCategory &category : all()) {
        if (category.requiresProcess() && !capabilities.allowsSubprocess)
            continue;
        if (!category.isReachableInsideHome() && !capabilities.allowsAbsoluteRoots)
            continue;
        out.push_back(category);
    }
    return out;
}

std::vector<CleanCategory> group(CategoryGroup which)
{
    std::vector<CleanCategory> out;
    for (const CleanCategory &category : all()) {
        if (category.group == which)
            out.push_back(category);
    }
    // all() keeps table order, so the weights have to be applied here: the Android rows arrive as
    // 30, 31, 33, 32 and leave as 30, 31, 32, 33. Rows of equal weight would keep their table
    // order.
    std::stable_sort(out.begin(), out.end(), [](const CleanCategory &a, const CleanCategory &b) {
        return a.sortWeight < b.sortWeight;
    });
    return out;
}

// Gives nullptr for an id that is in no table, so callers have to test the result. Otherwise the
// pointer leads into the static list of all(): it stays valid between calls and must not be
// deleted.
const CleanCategory *find(const CategoryID &id)
{
    for (const CleanCategory &category : all()) {
        if (category.id == id)
            return &category;
    }
    return nullptr;
}

} // namespace brimvale::CategoryCatalog
