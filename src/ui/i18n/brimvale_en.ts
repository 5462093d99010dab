<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="nav.clean">
        <source>Clean</source>
        <translation>Clean</translation>
    </message>
    <message id="nav.largeFiles">
        <source>Large Files</source>
        <translation>Large Files</translation>
    </message>
    <message id="nav.developer">
        <source>Developer</source>
        <translation>Developer</translation>
    </message>
    <message id="nav.admin">
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message id="nav.help.clean">
        <source>Scan caches, logs and developer leftovers and clean them safely</source>
        <translation>Scan caches, logs and developer leftovers and clean them safely</translation>
    </message>
    <message id="nav.help.largeFiles">
        <source>Find large files and move them to the Trash</source>
        <translation>Find large files and move them to the Trash</translation>
    </message>
    <message id="nav.help.developer">
        <source>Manage simulators, runtimes and Android virtual devices</source>
        <translation>Manage simulators, runtimes and Android virtual devices</translation>
    </message>
    <message id="nav.help.admin">
        <source>Clean system-wide caches and logs with administrator rights</source>
        <translation>Clean system-wide caches and logs with administrator rights</translation>
    </message>
    <message id="nav.safeMode">
        <source>Safe Mode</source>
        <translation>Safe Mode</translation>
    </message>
    <message id="help.userGuide">
        <source>Brimvale User Guide</source>
        <translation>Brimvale User Guide</translation>
    </message>
    <message id="help.privacyPolicy">
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message id="menu.file">
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message id="menu.help">
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message id="menu.quit">
        <source>&amp;Quit Brimvale</source>
        <translation>&amp;Quit Brimvale</translation>
    </message>
    <message id="safety.popover.title">
        <source>How Brimvale keeps your data safe</source>
        <translation>How Brimvale keeps your data safe</translation>
    </message>
    <message id="safety.never.title">
        <source>Never touched</source>
        <translation>Never touched</translation>
    </message>
    <message id="safety.never.body">
        <source>System folders, keychains and keys, version-control data, mail and message stores, and photo and music libraries are always left alone.</source>
        <translation>System folders, keychains and keys, version-control data, mail and message stores, and photo and music libraries are always left alone.</translation>
    </message>
    <message id="safety.userContent.title">
        <source>Your documents stay yours</source>
        <translation>Your documents stay yours</translation>
    </message>
    <message id="safety.userContent.body">
        <source>Files in Documents, Desktop, Downloads, Pictures, Movies and Music are removed only when you select them yourself.</source>
        <translation>Files in Documents, Desktop, Downloads, Pictures, Movies and Music are removed only when you select them yourself.</translation>
    </message>
    <message id="safety.trash.title">
        <source>The Trash where it matters</source>
        <translation>The Trash where it matters</translation>
    </message>
    <message id="safety.trash.body">
        <source>Items that you may want back are moved to the Trash instead of being deleted at once.</source>
        <translation>Items that you may want back are moved to the Trash instead of being deleted at once.</translation>
    </message>
    <message id="safety.confirm.body">
        <source>Nothing is removed until you confirm, and every item is checked again right before it is removed.</source>
        <translation>Nothing is removed until you confirm, and every item is checked again right before it is removed.</translation>
    </message>
    <message id="risk.safe">
        <source>Safe</source>
        <translation>Safe</translation>
    </message>
    <message id="risk.review">
        <source>Review</source>
        <translation>Review</translation>
    </message>
    <message id="risk.userData">
        <source>User data</source>
        <translation>User data</translation>
    </message>
    <message id="group.system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="group.appleDev">
        <source>Apple Development</source>
        <translation>Apple Development</translation>
    </message>
    <message id="group.androidDev">
        <source>Android Development</source>
        <translation>Android Development</translation>
    </message>
    <message id="group.toolchains">
        <source>Toolchains</source>
        <translation>Toolchains</translation>
    </message>
    <message id="group.containers">
        <source>App Containers</source>
        <translation>App Containers</translation>
    </message>
    <message id="group.projects">
        <source>Projects</source>
        <translation>Projects</translation>
    </message>
    <message id="category.roots.projects">
        <source>Project folders</source>
        <translation>Project folders</translation>
    </message>
    <message id="clean.title">
        <source>Clean</source>
        <translation>Clean</translation>
    </message>
    <message id="clean.subtitle">
        <source>Find caches, logs and developer leftovers that can be removed safely.</source>
        <translation>Find caches, logs and developer leftovers that can be removed safely.</translation>
    </message>
    <message id="largeFiles.title">
        <source>Large Files</source>
        <translation>Large Files</translation>
    </message>
    <message id="largeFiles.subtitle">
        <source>Find the largest files in your home folder or in a folder you choose.</source>
        <translation>Find the largest files in your home folder or in a folder you choose.</translation>
    </message>
    <message id="developer.title">
        <source>Developer</source>
        <translation>Developer</translation>
    </message>
    <message id="developer.subtitle">
        <source>Simulators, runtimes and Android virtual devices that take up space.</source>
        <translation>Simulators, runtimes and Android virtual devices that take up space.</translation>
    </message>
    <message id="admin.title">
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message id="admin.subtitle">
        <source>System-wide caches and logs, removed with administrator rights.</source>
        <translation>System-wide caches and logs, removed with administrator rights.</translation>
    </message>
    <message id="common.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="snapshot.banner.title">
        <source>Local snapshots hold on to space</source>
        <translation>Local snapshots hold on to space</translation>
    </message>
    <message id="snapshot.banner.body" numerus="yes">
        <source>The start-up disk keeps %Ln local snapshot(s). Space freed now may show up only after the system removes them.</source>
        <translation>
            <numerusform>The start-up disk keeps %Ln local snapshot. Space freed now may show up only after the system removes it.</numerusform>
            <numerusform>The start-up disk keeps %Ln local snapshots. Space freed now may show up only after the system removes them.</numerusform>
        </translation>
    </message>
    <message id="snapshot.banner.help">
        <source>Local snapshots keep deleted files until the system thins them out, usually within a day.</source>
        <translation>Local snapshots keep deleted files until the system thins them out, usually within a day.</translation>
    </message>
    <message id="category.cache.name">
        <source>User caches</source>
        <translation>User caches</translation>
    </message>
    <message id="category.cache.tooltip">
        <source>Files that apps keep in Library/Caches and make again when they need them.</source>
        <translation>Files that apps keep in Library/Caches and make again when they need them.</translation>
    </message>
    <message id="category.logs.name">
        <source>User logs</source>
        <translation>User logs</translation>
    </message>
    <message id="category.logs.tooltip">
        <source>Log files that apps wrote to Library/Logs.</source>
        <translation>Log files that apps wrote to Library/Logs.</translation>
    </message>
    <message id="category.trash.name">
        <source>Trash</source>
        <translation>Trash</translation>
    </message>
    <message id="category.trash.tooltip">
        <source>Items that are already in the Trash.</source>
        <translation>Items that are already in the Trash.</translation>
    </message>
    <message id="category.dsstore.name">
        <source>.DS_Store files</source>
        <translation>.DS_Store files</translation>
    </message>
    <message id="category.dsstore.tooltip">
        <source>Folder view settings left in folders throughout your home folder.</source>
        <translation>Folder view settings left in folders throughout your home folder.</translation>
    </message>
    <message id="category.xcode.derivedData.name">
        <source>Xcode derived data</source>
        <translation>Xcode derived data</translation>
    </message>
    <message id="category.xcode.derivedData.tooltip">
        <source>Build products and indexes; Xcode makes them again on the next build.</source>
        <translation>Build products and indexes; Xcode makes them again on the next build.</translation>
    </message>
    <message id="category.xcode.deviceSupport.name">
        <source>Device support files</source>
        <translation>Device support files</translation>
    </message>
    <message id="category.xcode.deviceSupport.tooltip">
        <source>Debug symbols copied from devices that were connected for debugging.</source>
        <translation>Debug symbols copied from devices that were connected for debugging.</translation>
    </message>
    <message id="category.xcode.deviceSupport.consequence">
        <source>The symbols are copied again the next time the device is connected, which can take a while.</source>
        <translation>The symbols are copied again the next time the device is connected, which can take a while.</translation>
    </message>
    <message id="category.xcode.archives.name">
        <source>Xcode archives</source>
        <translation>Xcode archives</translation>
    </message>
    <message id="category.xcode.archives.tooltip">
        <source>Archived builds of your apps.</source>
        <translation>Archived builds of your apps.</translation>
    </message>
    <message id="category.xcode.archives.consequence">
        <source>Archived builds and their debug symbols are gone: they can no longer be exported or used to read crash reports.</source>
        <translation>Archived builds and their debug symbols are gone: they can no longer be exported or used to read crash reports.</translation>
    </message>
    <message id="category.simulator.runtimes.name">
        <source>Unused simulator runtimes</source>
        <translation>Unused simulator runtimes</translation>
    </message>
    <message id="category.simulator.runtimes.tooltip">
        <source>Simulator runtimes that no simulator uses.</source>
        <translation>Simulator runtimes that no simulator uses.</translation>
    </message>
    <message id="category.simulator.runtimes.consequence">
        <source>A removed runtime has to be downloaded again before a simulator can use it.</source>
        <translation>A removed runtime has to be downloaded again before a simulator can use it.</translation>
    </message>
    <message id="category.cocoapods.cache.name">
        <source>CocoaPods cache</source>
        <translation>CocoaPods cache</translation>
    </message>
    <message id="category.cocoapods.cache.tooltip">
        <source>Downloaded pods; CocoaPods fetches them again when a project needs them.</source>
        <translation>Downloaded pods; CocoaPods fetches them again when a project needs them.</translation>
    </message>
    <message id="category.android.systemImages.name">
        <source>Android system images</source>
        <translation>Android system images</translation>
    </message>
    <message id="category.android.systemImages.tooltip">
        <source>Emulator system images in the Android SDK.</source>
        <translation>Emulator system images in the Android SDK.</translation>
    </message>
    <message id="category.android.systemImages.consequence">
        <source>Virtual devices that use a removed image stop working until it is downloaded again.</source>
        <translation>Virtual devices that use a removed image stop working until it is downloaded again.</translation>
    </message>
    <message id="category.android.ndk.name">
        <source>Android NDK versions</source>
        <translation>Android NDK versions</translation>
    </message>
    <message id="category.android.ndk.tooltip">
        <source>Native development kits in the Android SDK.</source>
        <translation>Native development kits in the Android SDK.</translation>
    </message>
    <message id="category.android.ndk.consequence">
        <source>Projects that need a removed NDK version download it again before they build.</source>
        <translation>Projects that need a removed NDK version download it again before they build.</translation>
    </message>
    <message id="category.android.studioOldConfigs.name">
        <source>Old Android Studio settings</source>
        <translation>Old Android Studio settings</translation>
    </message>
    <message id="category.android.studioOldConfigs.tooltip">
        <source>Settings folders of earlier Android Studio versions; the newest is kept.</source>
        <translation>Settings folders of earlier Android Studio versions; the newest is kept.</translation>
    </message>
    <message id="category.android.studioOldConfigs.consequence">
        <source>The settings of the older versions are gone for good.</source>
        <translation>The settings of the older versions are gone for good.</translation>
    </message>
    <message id="category.android.emulator.name">
        <source>Android emulator</source>
        <translation>Android emulator</translation>
    </message>
    <message id="category.android.emulator.tooltip">
        <source>The emulator in the Android SDK.</source>
        <translation>The emulator in the Android SDK.</translation>
    </message>
    <message id="category.android.emulator.consequence">
        <source>Virtual devices cannot start until the emulator is installed again.</source>
        <translation>Virtual devices cannot start until the emulator is installed again.</translation>
    </message>
    <message id="category.gradle.caches.name">
        <source>Gradle caches</source>
        <translation>Gradle caches</translation>
    </message>
    <message id="category.gradle.caches.tooltip">
        <source>Downloaded dependencies and build caches; Gradle fetches them again.</source>
        <translation>Downloaded dependencies and build caches; Gradle fetches them again.</translation>
    </message>
    <message id="category.gradle.wrapperDists.name">
        <source>Unused Gradle distributions</source>
        <translation>Unused Gradle distributions</translation>
    </message>
    <message id="category.gradle.wrapperDists.tooltip">
        <source>Gradle versions that no wrapper of your projects names.</source>
        <translation>Gradle versions that no wrapper of your projects names.</translation>
    </message>
    <message id="category.gradle.wrapperDists.consequence">
        <source>A project that asks for a removed version downloads it again on its next build.</source>
        <translation>A project that asks for a removed version downloads it again on its next build.</translation>
    </message>
    <message id="category.konan.prebuilt.name">
        <source>Old Kotlin/Native toolchains</source>
        <translation>Old Kotlin/Native toolchains</translation>
    </message>
    <message id="category.konan.prebuilt.tooltip">
        <source>All but the newest toolchain in .konan.</source>
        <translation>All but the newest toolchain in .konan.</translation>
    </message>
    <message id="category.konan.prebuilt.consequence">
        <source>Projects that still use an older toolchain download it again.</source>
        <translation>Projects that still use an older toolchain download it again.</translation>
    </message>
    <message id="category.npm.cacache.name">
        <source>npm cache</source>
        <translation>npm cache</translation>
    </message>
    <message id="category.npm.cacache.tooltip">
        <source>Packages npm downloaded; it fetches them again when needed.</source>
        <translation>Packages npm downloaded; it fetches them again when needed.</translation>
    </message>
    <message id="category.npm.npx.name">
        <source>npx packages</source>
        <translation>npx packages</translation>
    </message>
    <message id="category.npm.npx.tooltip">
        <source>Packages fetched to run one-off commands.</source>
        <translation>Packages fetched to run one-off commands.</translation>
    </message>
    <message id="category.claude.jobs.name">
        <source>Assistant job records</source>
        <translation>Assistant job records</translation>
    </message>
    <message id="category.claude.jobs.tooltip">
        <source>Records of finished jobs in .claude/jobs.</source>
        <translation>Records of finished jobs in .claude/jobs.</translation>
    </message>
    <message id="category.projects.buildFolders.name">
        <source>Project build folders</source>
        <translation>Project build folders</translation>
    </message>
    <message id="category.projects.buildFolders.tooltip">
        <source>Build output and dependency folders of your projects.</source>
        <translation>Build output and dependency folders of your projects.</translation>
    </message>
    <message id="category.projects.buildFolders.consequence">
        <source>Projects have to be built again, and their dependencies fetched again, before they run.</source>
        <translation>Projects have to be built again, and their dependencies fetched again, before they run.</translation>
    </message>
    <message id="category.containers.apps.name">
        <source>Large app containers</source>
        <translation>Large app containers</translation>
    </message>
    <message id="category.containers.apps.tooltip">
        <source>Large folders inside the apps' own containers.</source>
        <translation>Large folders inside the apps' own containers.</translation>
    </message>
    <message id="category.containers.apps.consequence">
        <source>Apps may lose what they keep there, such as downloads, caches or documents.</source>
        <translation>Apps may lose what they keep there, such as downloads, caches or documents.</translation>
    </message>
    <message id="category.containers.groups.name">
        <source>Large group containers</source>
        <translation>Large group containers</translation>
    </message>
    <message id="category.containers.groups.tooltip">
        <source>Large folders that several apps share.</source>
        <translation>Large folders that several apps share.</translation>
    </message>
    <message id="category.containers.groups.consequence">
        <source>Apps that share this data may lose settings, caches or documents kept there.</source>
        <translation>Apps that share this data may lose settings, caches or documents kept there.</translation>
    </message>
    <message id="category.containers.appSupport.name">
        <source>Large application support folders</source>
        <translation>Large application support folders</translation>
    </message>
    <message id="category.containers.appSupport.tooltip">
        <source>Large folders in Library/Application Support.</source>
        <translation>Large folders in Library/Application Support.</translation>
    </message>
    <message id="category.containers.appSupport.consequence">
        <source>Apps may lose what they keep there; look at each item first.</source>
        <translation>Apps may lose what they keep there; look at each item first.</translation>
    </message>
    <!-- Developer screen -->
    <message id="developer.panel.xcode.message">
        <source>Choose Library/Developer in your home folder to find simulators</source>
        <translation>Choose Library/Developer in your home folder to find simulators</translation>
    </message>
    <message id="developer.panel.xcode.prompt">
        <source>Scan Xcode</source>
        <translation>Scan Xcode</translation>
    </message>
    <message id="developer.panel.android.message">
        <source>Choose your home folder to find Android virtual devices</source>
        <translation>Choose your home folder to find Android virtual devices</translation>
    </message>
    <message id="developer.panel.android.prompt">
        <source>Scan Android</source>
        <translation>Scan Android</translation>
    </message>
    <message id="developer.scan.xcode.title">
        <source>Scan Xcode</source>
        <translation>Scan Xcode</translation>
    </message>
    <message id="developer.scan.xcode.subtitle">
        <source>Simulators and unused runtimes</source>
        <translation>Simulators and unused runtimes</translation>
    </message>
    <message id="developer.scan.android.title">
        <source>Scan Android</source>
        <translation>Scan Android</translation>
    </message>
    <message id="developer.scan.android.subtitle">
        <source>Virtual devices and Android Studio</source>
        <translation>Virtual devices and Android Studio</translation>
    </message>
    <message id="developer.cachesMovedToClean">
        <source>Developer caches such as derived data, package caches and SDK downloads are cleaned on the Clean screen.</source>
        <translation>Developer caches such as derived data, package caches and SDK downloads are cleaned on the Clean screen.</translation>
    </message>
    <message id="developer.cachesMovedToClean.action">
        <source>Open Clean</source>
        <translation>Open Clean</translation>
    </message>
    <message id="developer.scanning.xcode">
        <source>Scanning Xcode</source>
        <translation>Scanning Xcode</translation>
    </message>
    <message id="developer.scanning.android">
        <source>Scanning Android</source>
        <translation>Scanning Android</translation>
    </message>
    <message id="developer.scanning.subtitle">
        <source>Measuring devices and asking the simulator tool what it knows. This may take a moment.</source>
        <translation>Measuring devices and asking the simulator tool what it knows. This may take a moment.</translation>
    </message>
    <message id="developer.empty.title">
        <source>Nothing listed yet</source>
        <translation>Nothing listed yet</translation>
    </message>
    <message id="developer.empty.subtitle">
        <source>Scan Xcode or Android to list simulators, runtimes and virtual devices.</source>
        <translation>Scan Xcode or Android to list simulators, runtimes and virtual devices.</translation>
    </message>
    <message id="developer.section.stale">
        <source>Stale simulator records</source>
        <translation>Stale simulator records</translation>
    </message>
    <message id="developer.section.runtimes">
        <source>Unused simulator runtimes</source>
        <translation>Unused simulator runtimes</translation>
    </message>
    <message id="developer.section.simulators">
        <source>Simulators</source>
        <translation>Simulators</translation>
    </message>
    <message id="developer.section.avd">
        <source>Android virtual devices</source>
        <translation>Android virtual devices</translation>
    </message>
    <message id="developer.section.studio">
        <source>Android Studio</source>
        <translation>Android Studio</translation>
    </message>
    <message id="developer.help.runtimes">
        <source>Runtimes that no simulator uses. Deleting one frees its space; Xcode can download it again.</source>
        <translation>Runtimes that no simulator uses. Deleting one frees its space; Xcode can download it again.</translation>
    </message>
    <message id="developer.help.simulators">
        <source>Simulator devices with their data. Deleting one removes its apps, files and settings.</source>
        <translation>Simulator devices with their data. Deleting one removes its apps, files and settings.</translation>
    </message>
    <message id="developer.help.avd">
        <source>Android emulator devices. Deleting one moves its folder and settings file to the Trash.</source>
        <translation>Android emulator devices. Deleting one moves its folder and settings file to the Trash.</translation>
    </message>
    <message id="developer.help.studio">
        <source>Installed Android Studio versions with their settings folder. They are only listed here.</source>
        <translation>Installed Android Studio versions with their settings folder. They are only listed here.</translation>
    </message>
    <message id="developer.help.deleteSelected">
        <source>Delete the selected items</source>
        <translation>Delete the selected items</translation>
    </message>
    <message id="developer.help.revealFinder">
        <source>Show in the file manager</source>
        <translation>Show in the file manager</translation>
    </message>
    <message id="developer.action.removeSelected">
        <source>Remove Selected</source>
        <translation>Remove Selected</translation>
    </message>
    <message id="developer.action.removeSelectedSize">
        <source>Remove Selected (%1)</source>
        <translation>Remove Selected (%1)</translation>
    </message>
    <message id="developer.stale.selectAll">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message id="developer.stale.remove">
        <source>Remove %L1</source>
        <translation>Remove %L1</translation>
    </message>
    <message id="developer.stale.explanation">
        <source>The simulator tool still lists these devices, but their folders are gone. Removing the records tidies up Xcode's device list; it frees no space.</source>
        <translation>The simulator tool still lists these devices, but their folders are gone. Removing the records tidies up Xcode's device list; it frees no space.</translation>
    </message>
    <message id="developer.stale.missing">
        <source>Folder missing</source>
        <translation>Folder missing</translation>
    </message>
    <message id="developer.sim.shutdown">
        <source>Shut down</source>
        <translation>Shut down</translation>
    </message>
    <message id="developer.sim.booted">
        <source>Booted</source>
        <translation>Booted</translation>
    </message>
    <message id="developer.prefs">
        <source>Settings: %1</source>
        <translation>Settings: %1</translation>
    </message>
    <message id="developer.runtime.noDevices">
        <source>No simulator uses this runtime</source>
        <translation>No simulator uses this runtime</translation>
    </message>
    <message id="developer.alert.sim.title">
        <source>Delete simulators?</source>
        <translation>Delete simulators?</translation>
    </message>
    <message id="developer.alert.sim.message" numerus="yes">
        <source>%Ln simulator(s) will be deleted with their apps, files and settings. This cannot be undone.</source>
        <translation>
            <numerusform>%Ln simulator will be deleted with its apps, files and settings. This cannot be undone.</numerusform>
            <numerusform>%Ln simulators will be deleted with their apps, files and settings. This cannot be undone.</numerusform>
        </translation>
    </message>
    <message id="developer.alert.stale.title">
        <source>Remove stale records?</source>
        <translation>Remove stale records?</translation>
    </message>
    <message id="developer.alert.stale.message" numerus="yes">
        <source>%Ln record(s) will be removed from the simulator tool's device list.</source>
        <translation>
            <numerusform>%Ln record will be removed from the simulator tool's device list.</numerusform>
            <numerusform>%Ln records will be removed from the simulator tool's device list.</numerusform>
        </translation>
    </message>
    <message id="developer.alert.runtime.title">
        <source>Delete runtimes?</source>
        <translation>Delete runtimes?</translation>
    </message>
    <message id="developer.alert.runtime.message" numerus="yes">
        <source>%Ln runtime(s) will be deleted, freeing %2. Xcode can download them again.</source>
        <translation>
            <numerusform>%Ln runtime will be deleted, freeing %2. Xcode can download it again.</numerusform>
            <numerusform>%Ln runtimes will be deleted, freeing %2. Xcode can download them again.</numerusform>
        </translation>
    </message>
    <message id="developer.alert.avd.title">
        <source>Delete virtual devices?</source>
        <translation>Delete virtual devices?</translation>
    </message>
    <message id="developer.alert.avd.message" numerus="yes">
        <source>%Ln virtual device(s) will be moved to the Trash with their settings files.</source>
        <translation>
            <numerusform>%Ln virtual device will be moved to the Trash with its settings files.</numerusform>
            <numerusform>%Ln virtual devices will be moved to the Trash with their settings files.</numerusform>
        </translation>
    </message>
    <message id="developer.error.invalidIdentifier">
        <source>not a valid simulator identifier; nothing was deleted</source>
        <translation>not a valid simulator identifier; nothing was deleted</translation>
    </message>
    <!-- Large-file and admin screens, and the warnings, errors and disk-access cards -->
    <message id="largeFiles.panel.message">
        <source>Choose a folder to search for large files.</source>
        <translation>Choose a folder to search for large files.</translation>
    </message>
    <message id="largeFiles.panel.prompt">
        <source>Scan Folder</source>
        <translation>Scan Folder</translation>
    </message>
    <message id="largeFiles.minSize">
        <source>Minimum size</source>
        <translation>Minimum size</translation>
    </message>
    <message id="largeFiles.help.minSize">
        <source>Files at least this large are listed. The new size applies to the next scan.</source>
        <translation>Files at least this large are listed. The new size applies to the next scan.</translation>
    </message>
    <message id="largeFiles.action.chooseFolder">
        <source>Choose Folder</source>
        <translation>Choose Folder</translation>
    </message>
    <message id="largeFiles.help.chooseFolder">
        <source>Choose a folder and search it for large files</source>
        <translation>Choose a folder and search it for large files</translation>
    </message>
    <message id="largeFiles.help.scan">
        <source>Search the folder for files of at least the minimum size</source>
        <translation>Search the folder for files of at least the minimum size</translation>
    </message>
    <message id="largeFiles.help.stop">
        <source>Stop the scan</source>
        <translation>Stop the scan</translation>
    </message>
    <message id="largeFiles.empty.title">
        <source>No large files listed</source>
        <translation>No large files listed</translation>
    </message>
    <message id="largeFiles.empty.subtitle">
        <source>Set a minimum size, then scan your home folder or a folder you choose.</source>
        <translation>Set a minimum size, then scan your home folder or a folder you choose.</translation>
    </message>
    <message id="largeFiles.scanning.title">
        <source>Looking for large files</source>
        <translation>Looking for large files</translation>
    </message>
    <message id="largeFiles.scanning.subtitle">
        <source>Every file in the folder is measured. This can take a while.</source>
        <translation>Every file in the folder is measured. This can take a while.</translation>
    </message>
    <message id="largeFiles.header.summary">
        <source>Found %L1 · at least %2 · %3 in total</source>
        <translation>Found %L1 · at least %2 · %3 in total</translation>
    </message>
    <message id="largeFiles.moveToTrash">
        <source>Move to Trash</source>
        <translation>Move to Trash</translation>
    </message>
    <message id="largeFiles.moveToTrash.count">
        <source>Move %L1 to Trash</source>
        <translation>Move %L1 to Trash</translation>
    </message>
    <message id="largeFiles.alert.title">
        <source>Move the selected files to the Trash?</source>
        <translation>Move the selected files to the Trash?</translation>
    </message>
    <message id="largeFiles.alert.message">
        <source>Selected: %L1 (%2). The files go to the Trash, from where they can be put back.</source>
        <translation>Selected: %L1 (%2). The files go to the Trash, from where they can be put back.</translation>
    </message>
    <message id="largeFiles.help.finder">
        <source>Show in the file manager</source>
        <translation>Show in the file manager</translation>
    </message>
    <message id="clean.warnings.title">
        <source>Warnings</source>
        <translation>Warnings</translation>
    </message>
    <message id="clean.warnings.help">
        <source>Show or hide what could not be read</source>
        <translation>Show or hide what could not be read</translation>
    </message>
    <message id="clean.errors.title">
        <source>Errors</source>
        <translation>Errors</translation>
    </message>
    <message id="clean.fda.title">
        <source>The Trash could not be read</source>
        <translation>The Trash could not be read</translation>
    </message>
    <message id="clean.fda.body">
        <source>Give Brimvale full disk access in the system settings, so that it can measure and empty the Trash.</source>
        <translation>Give Brimvale full disk access in the system settings, so that it can measure and empty the Trash.</translation>
    </message>
    <message id="clean.fda.openSettings">
        <source>Open Settings</source>
        <translation>Open Settings</translation>
    </message>
    <message id="admin.scan.title">
        <source>System caches and logs</source>
        <translation>System caches and logs</translation>
    </message>
    <message id="admin.scan.subtitle">
        <source>The entries of /Library/Caches and /Library/Logs, read with administrator rights</source>
        <translation>The entries of /Library/Caches and /Library/Logs, read with administrator rights</translation>
    </message>
    <message id="admin.empty.title">
        <source>Nothing listed yet</source>
        <translation>Nothing listed yet</translation>
    </message>
    <message id="admin.empty.subtitle">
        <source>Scan to see what the system-wide caches and logs folders hold. The system asks for an administrator's password.</source>
        <translation>Scan to see what the system-wide caches and logs folders hold. The system asks for an administrator's password.</translation>
    </message>
    <message id="admin.section.caches">
        <source>CACHES AND LOGS</source>
        <translation>CACHES AND LOGS</translation>
    </message>
    <message id="admin.selected">
        <source>%L1 of %L2 selected · %3</source>
        <translation>%L1 of %L2 selected · %3</translation>
    </message>
    <message id="admin.action.remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="admin.section.maintenance">
        <source>MAINTENANCE</source>
        <translation>MAINTENANCE</translation>
    </message>
    <message id="admin.maintenance.note">
        <source>Each command runs with administrator rights; the system asks for an administrator's password.</source>
        <translation>Each command runs with administrator rights; the system asks for an administrator's password.</translation>
    </message>
    <message id="admin.dns.title">
        <source>Flush DNS cache</source>
        <translation>Flush DNS cache</translation>
    </message>
    <message id="admin.dns.subtitle">
        <source>Forget cached name lookups</source>
        <translation>Forget cached name lookups</translation>
    </message>
    <message id="admin.dns.help">
        <source>Empties the DNS cache and restarts the name resolver</source>
        <translation>Empties the DNS cache and restarts the name resolver</translation>
    </message>
    <message id="admin.ram.title">
        <source>Purge memory</source>
        <translation>Purge memory</translation>
    </message>
    <message id="admin.ram.subtitle">
        <source>Free inactive memory</source>
        <translation>Free inactive memory</translation>
    </message>
    <message id="admin.ram.help">
        <source>Frees memory that the disk cache holds</source>
        <translation>Frees memory that the disk cache holds</translation>
    </message>
    <message id="admin.alert.remove.title">
        <source>Remove the selected entries?</source>
        <translation>Remove the selected entries?</translation>
    </message>
    <message id="admin.alert.remove.message">
        <source>Selected: %L1 (%2). They are deleted at once with administrator rights and cannot be put back.</source>
        <translation>Selected: %L1 (%2). They are deleted at once with administrator rights and cannot be put back.</translation>
    </message>
    <message id="admin.alert.maintenance.title">
        <source>Run this command with administrator rights?</source>
        <translation>Run this command with administrator rights?</translation>
    </message>
    <message id="common.scan">
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message id="common.stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="common.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="common.ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <!-- Clean screen: command bar, category rows, finding detail sheet and finding rows -->
    <message id="clean.panel.message">
        <source>Choose the folder to scan for caches, logs and build leftovers.</source>
        <translation>Choose the folder to scan for caches, logs and build leftovers.</translation>
    </message>
    <message id="clean.panel.prompt">
        <source>Scan Folder</source>
        <translation>Scan Folder</translation>
    </message>
    <message id="clean.alert.title">
        <source>Clean up the selection?</source>
        <translation>Clean up the selection?</translation>
    </message>
    <message id="clean.alert.message">
        <source>%1 will be removed. Caches, logs and other safe items are deleted at once; items that need a review go to the Trash.</source>
        <translation>%1 will be removed. Caches, logs and other safe items are deleted at once; items that need a review go to the Trash.</translation>
    </message>
    <message id="clean.hero.ready.title">
        <source>Ready to scan</source>
        <translation>Ready to scan</translation>
    </message>
    <message id="clean.hero.ready.subtitle">
        <source>Choose the categories below, then scan to see what can be reclaimed.</source>
        <translation>Choose the categories below, then scan to see what can be reclaimed.</translation>
    </message>
    <message id="clean.hero.scanning.progress">
        <source>Scanning categories: %L1 of %L2</source>
        <translation>Scanning categories: %L1 of %L2</translation>
    </message>
    <message id="clean.hero.scanning.subtitle">
        <source>Sizes are measured on disk as items are found.</source>
        <translation>Sizes are measured on disk as items are found.</translation>
    </message>
    <message id="clean.hero.cleaning.title">
        <source>Cleaning up</source>
        <translation>Cleaning up</translation>
    </message>
    <message id="clean.hero.cleaning.subtitle">
        <source>Removing the selection and measuring the space freed.</source>
        <translation>Removing the selection and measuring the space freed.</translation>
    </message>
    <message id="clean.done.title">
        <source>Clean-up complete</source>
        <translation>Clean-up complete</translation>
    </message>
    <message id="clean.done.reclaimed">
        <source>%1 reclaimed</source>
        <translation>%1 reclaimed</translation>
    </message>
    <message id="clean.done.reclaimedAndTrashed">
        <source>%1 reclaimed · %2 moved to the Trash</source>
        <translation>%1 reclaimed · %2 moved to the Trash</translation>
    </message>
    <message id="clean.reclaimable">
        <source>RECLAIMABLE</source>
        <translation>RECLAIMABLE</translation>
    </message>
    <message id="clean.bar.ofFound">
        <source>of %1 found</source>
        <translation>of %1 found</translation>
    </message>
    <message id="clean.noSelection">
        <source>No category selected</source>
        <translation>No category selected</translation>
    </message>
    <message id="clean.acrossCategories">
        <source>Selected categories: %L1</source>
        <translation>Selected categories: %L1</translation>
    </message>
    <message id="clean.help.scan">
        <source>Scan the selected categories</source>
        <translation>Scan the selected categories</translation>
    </message>
    <message id="clean.action.cleanUp">
        <source>Clean Up</source>
        <translation>Clean Up</translation>
    </message>
    <message id="clean.rescan">
        <source>Rescan</source>
        <translation>Rescan</translation>
    </message>
    <message id="clean.help.reset">
        <source>Clear the results and start over</source>
        <translation>Clear the results and start over</translation>
    </message>
    <message id="clean.done.scanAgain">
        <source>Scan Again</source>
        <translation>Scan Again</translation>
    </message>
    <message id="clean.help.cancel">
        <source>Stop now; what is already removed stays removed</source>
        <translation>Stop now; what is already removed stays removed</translation>
    </message>
    <message id="clean.group.toggleSafe">
        <source>Toggle Safe</source>
        <translation>Toggle Safe</translation>
    </message>
    <message id="clean.card.scanning">
        <source>Scanning…</source>
        <translation>Scanning…</translation>
    </message>
    <message id="clean.card.unavailable">
        <source>Unavailable: %1</source>
        <translation>Unavailable: %1</translation>
    </message>
    <message id="clean.card.noFiles">
        <source>Nothing to clean</source>
        <translation>Nothing to clean</translation>
    </message>
    <message id="clean.row.partial">
        <source>%L1 of %L2 selected</source>
        <translation>%L1 of %L2 selected</translation>
    </message>
    <message id="clean.card.found">
        <source>Items found: %L1</source>
        <translation>Items found: %L1</translation>
    </message>
    <message id="clean.detail.summary">
        <source>%1 · items found: %L2</source>
        <translation>%1 · items found: %L2</translation>
    </message>
    <message id="clean.detail.empty">
        <source>Nothing was found in this category.</source>
        <translation>Nothing was found in this category.</translation>
    </message>
    <message id="clean.detail.selectNone">
        <source>Select None</source>
        <translation>Select None</translation>
    </message>
    <message id="clean.detail.selectAll">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message id="clean.detail.footer">
        <source>%L1 of %L2 selected · %3</source>
        <translation>%L1 of %L2 selected · %3</translation>
    </message>
    <message id="common.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="clean.detail.expandHint">
        <source>Show what is inside</source>
        <translation>Show what is inside</translation>
    </message>
    <message id="clean.detail.expanding">
        <source>Listing contents…</source>
        <translation>Listing contents…</translation>
    </message>
    <message id="common.deleteFailed">
        <source>Some items could not be deleted</source>
        <translation>Some items could not be deleted</translation>
    </message>
    <message id="panel.enclosingFolder">
        <source>Enclosing folder</source>
        <translation>Enclosing folder</translation>
    </message>
    <message id="common.close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="clean.row.openDetail">
        <source>Review items</source>
        <translation>Review items</translation>
    </message>
    <message id="common.progress">
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message id="clean.done.partial" numerus="yes">
        <source>Clean-up finished: %Ln item(s) could not be removed</source>
        <translation>
            <numerusform>Clean-up finished: %Ln item could not be removed</numerusform>
            <numerusform>Clean-up finished: %Ln items could not be removed</numerusform>
        </translation>
    </message>
    <message id="clean.row.openDetailOf">
        <source>Review %1</source>
        <translation>Review %1</translation>
    </message>
    <message id="clean.group.toggleSafeOf">
        <source>Toggle Safe: %1</source>
        <translation>Toggle Safe: %1</translation>
    </message>
    <message id="clean.group.expanded">
        <source>Expanded</source>
        <translation>Expanded</translation>
    </message>
    <message id="clean.group.collapsed">
        <source>Collapsed</source>
        <translation>Collapsed</translation>
    </message>
    <message id="largeFiles.revealOf">
        <source>Show %1 in the file manager</source>
        <translation>Show %1 in the file manager</translation>
    </message>
    <message id="common.actionIn">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="clean.detail.expandHintOf">
        <source>Show what is inside %1</source>
        <translation>Show what is inside %1</translation>
    </message>
    <message id="clean.announce.done">
        <source>Clean-up complete: %1 reclaimed, %2 moved to the Trash</source>
        <translation>Clean-up complete: %1 reclaimed, %2 moved to the Trash</translation>
    </message>
    <message id="largeFiles.moveToTrash.unavailable">
        <source>Unavailable: no file is selected</source>
        <translation>Unavailable: no file is selected</translation>
    </message>
    <message id="largeFiles.rowIn">
        <source>%1, %2, in %3</source>
        <translation>%1, %2, in %3</translation>
    </message>
    <message id="developer.announce.xcode">
        <source>Xcode scan finished. Simulators: %L1, runtimes without devices: %L2, stale records: %L3</source>
        <translation>Xcode scan finished. Simulators: %L1, runtimes without devices: %L2, stale records: %L3</translation>
    </message>
    <message id="developer.announce.android">
        <source>Android scan finished. Virtual devices: %L1, Android Studio installations: %L2</source>
        <translation>Android scan finished. Virtual devices: %L1, Android Studio installations: %L2</translation>
    </message>
    <message id="admin.announce.scanFailed">
        <source>Scan failed: %1</source>
        <translation>Scan failed: %1</translation>
    </message>
    <message id="admin.announce.commandDone">
        <source>%1: done</source>
        <translation>%1: done</translation>
    </message>
    <message id="admin.announce.commandFailed">
        <source>%1 failed: %2</source>
        <translation>%1 failed: %2</translation>
    </message>
    <message id="clean.announce.scanned" numerus="yes">
        <source>Scan finished: %2 reclaimable in %Ln category(ies)</source>
        <translation>
            <numerusform>Scan finished: %2 reclaimable in %Ln category</numerusform>
            <numerusform>Scan finished: %2 reclaimable in %Ln categories</numerusform>
        </translation>
    </message>
    <message id="clean.announce.partial" numerus="yes">
        <source>Clean-up finished: %Ln item(s) could not be removed. %2 reclaimed, %3 moved to the Trash. The errors are listed at the end of the screen.</source>
        <translation>
            <numerusform>Clean-up finished: %Ln item could not be removed. %2 reclaimed, %3 moved to the Trash. The errors are listed at the end of the screen.</numerusform>
            <numerusform>Clean-up finished: %Ln items could not be removed. %2 reclaimed, %3 moved to the Trash. The errors are listed at the end of the screen.</numerusform>
        </translation>
    </message>
    <message id="largeFiles.announce.scanned" numerus="yes">
        <source>Scan finished: %Ln file(s) of at least %2, %3 in total</source>
        <translation>
            <numerusform>Scan finished: %Ln file of at least %2, %3 in total</numerusform>
            <numerusform>Scan finished: %Ln files of at least %2, %3 in total</numerusform>
        </translation>
    </message>
    <message id="largeFiles.announce.moved" numerus="yes">
        <source>Moved %Ln file(s) to the Trash</source>
        <translation>
            <numerusform>Moved %Ln file to the Trash</numerusform>
            <numerusform>Moved %Ln files to the Trash</numerusform>
        </translation>
    </message>
    <message id="largeFiles.announce.partial" numerus="yes">
        <source>%Ln file(s) could not be moved to the Trash, %L2 moved. The errors are shown above the list.</source>
        <translation>
            <numerusform>%Ln file could not be moved to the Trash, %L2 moved. The errors are shown above the list.</numerusform>
            <numerusform>%Ln files could not be moved to the Trash, %L2 moved. The errors are shown above the list.</numerusform>
        </translation>
    </message>
    <message id="developer.announce.deleted" numerus="yes">
        <source>Deleted %Ln item(s)</source>
        <translation>
            <numerusform>Deleted %Ln item</numerusform>
            <numerusform>Deleted %Ln items</numerusform>
        </translation>
    </message>
    <message id="admin.announce.listed" numerus="yes">
        <source>Scan finished: %Ln entry(ies), %2 in total</source>
        <translation>
            <numerusform>Scan finished: %Ln entry, %2 in total</numerusform>
            <numerusform>Scan finished: %Ln entries, %2 in total</numerusform>
        </translation>
    </message>
    <message id="admin.announce.removed" numerus="yes">
        <source>Removed %Ln entry(ies)</source>
        <translation>
            <numerusform>Removed %Ln entry</numerusform>
            <numerusform>Removed %Ln entries</numerusform>
        </translation>
    </message>
    <message id="clean.announce.doneFreed">
        <source>Clean-up complete: %1 reclaimed</source>
        <translation>Clean-up complete: %1 reclaimed</translation>
    </message>
    <message id="nav.sections">
        <source>Sections</source>
        <translation>Sections</translation>
    </message>
    <message id="clean.group.safeOn">
        <source>Safe categories of %1 selected</source>
        <translation>Safe categories of %1 selected</translation>
    </message>
    <message id="clean.group.safeOff">
        <source>Safe categories of %1 no longer selected</source>
        <translation>Safe categories of %1 no longer selected</translation>
    </message>
    <message id="panel.emptyFolder">
        <source>This folder is empty</source>
        <translation>This folder is empty</translation>
    </message>
</context>
</TS>
