/*
 * Defines the accessors for the built-in category ids, each holding one constant that is created
 * on its first call and shared by reference afterwards. Creating them on demand lets other static
 * tables use an id while they are being initialized, whatever the order of translation units.
 */
#include "core/model/CategoryID.h"

namespace brimvale {

#define BRIMVALE_CATEGORY_ID(member, raw) \
    const CategoryID &CategoryID::member() \
    { \
        static const CategoryID id(raw); \
        return id; \
    }

// The texts feed the localization keys, so "npm.npx" leads to "category.npm.npx.name"; changing
// one also changes every key built from it.
BRIMVALE_CATEGORY_ID(cache, "cache")
BRIMVALE_CATEGORY_ID(logs, "logs")
BRIMVALE_CATEGORY_ID(trash, "trash")
BRIMVALE_CATEGORY_ID(dsstore, "dsstore")
BRIMVALE_CATEGORY_ID(derivedData, "xcode.derivedData")
BRIMVALE_CATEGORY_ID(deviceSupport, "xcode.deviceSupport")
BRIMVALE_CATEGORY_ID(xcodeArchives, "xcode.archives")
BRIMVALE_CATEGORY_ID(simulatorRuntimes, "simulator.runtimes")
BRIMVALE_CATEGORY_ID(cocoapods, "cocoapods.cache")
BRIMVALE_CATEGORY_ID(androidImages, "android.systemImages")
BRIMVALE_CATEGORY_ID(androidNDK, "android.ndk")
BRIMVALE_CATEGORY_ID(androidStudioOld, "android.studioOldConfigs")
BRIMVALE_CATEGORY_ID(androidEmulator, "android.emulator")
BRIMVALE_CATEGORY_ID(gradleCaches, "gradle.caches")
BRIMVALE_CATEGORY_ID(gradleDists, "gradle.wrapperDists")
BRIMVALE_CATEGORY_ID(konan, "konan.prebuilt")
BRIMVALE_CATEGORY_ID(npmCache, "npm.cacache")
BRIMVALE_CATEGORY_ID(npxCache, "npm.npx")
BRIMVALE_CATEGORY_ID(claudeJobs, "claude.jobs")
BRIMVALE_CATEGORY_ID(buildFolders, "projects.buildFolders")
BRIMVALE_CATEGORY_ID(appContainers, "containers.apps")
BRIMVALE_CATEGORY_ID(groupContainers, "containers.groups")
BRIMVALE_CATEGORY_ID(appSupport, "containers.appSupport")

#undef BRIMVALE_CATEGORY_ID

} // namespace brimvale
