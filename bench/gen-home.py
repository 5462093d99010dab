#!/usr/bin/env python3
"""Builds a macOS-like developer home folder for the benchmarks, and its manifest.

    gen-home.py DEST [--entries N | --scale NAME] [--seed N] [--quiet]

DEST must not exist, or be an empty folder. The same seed and size give the same
tree: names, sizes and contents. Scales: small (25,000 entries, to try the scripts),
400k and 1m; --entries asks for any other number of entries (files, folders and
links, DEST not counted); the tree comes within a few percent of it.

What it holds: the caches, logs and both Trash folders, Xcode's derived data, device
support and archives, simulator devices, Gradle caches and wrapper distributions,
Kotlin/Native toolchains, the npm cache and npx folders, CocoaPods, the Android SDK,
virtual devices and Android Studio settings, application containers, group
containers and application support, .claude/jobs, other tool folders of a developer
(~/.cache, ~/.cargo, ~/.rustup), applications in ~/Applications, projects of several
kinds under ~/Projects with their dependency and build folders and .git folders,
the user's own folders, mail and messages, a few large files, .DS_Store files, and
edge cases: links that must not be followed (to "/", to the home folder, loops,
dangling, to big folders), names with blanks and non-ASCII letters, a deep chain.
File contents are pseudo-random bytes (never sparse), except the few text files the
scans read.

The manifest (DEST.manifest.json) is measured after a sync, with lstat, never
following a link: the totals (what `du -sB1 DEST` prints), the allocated bytes of
regular files of each scanned area and of its direct entries, and the lists the
scans must give: the .DS_Store files, the large files and the build folders below
~/Projects, each with what the safety policy leaves out and why.
"""

import argparse
import json
import math
import os
import random
import sys
import time

KiB = 1024
MiB = 1024 * KiB
SCALES = {"small": 25_000, "400k": 400_000, "1m": 1_000_000}
LARGE_FILE_BYTES = 20 * MiB  # what the manifest lists as large files
# Ordinary files are kept small, so that a tree of a million entries fits in a few GB:
# what the scans cost is in the entries, hardly in the bytes.
SIZE_FACTOR = 0.15
DS_STORE_DEPTH = 12
BUILD_DEPTH = 6
BUILD_NAMES = ("node_modules", ".next", ".dart_tool", "build", "Pods", "dist", "target",
               ".build", ".gradle", "DerivedData")

# What the safety policy and the walks leave out, as the scans see it (lowercased).
PROTECTED_NAMES = (".git", ".ssh", ".gnupg", "keychains", "mobile documents")
PROTECTED_SUFFIXES = (".photoslibrary", ".musiclibrary", ".tvlibrary", ".aplibrary",
                      ".imovielibrary", ".fcpbundle", ".logicx", ".band")
PROTECTED_IN_HOME = ("library/mail", "library/messages", "library/safari", "library/keychains",
                     "library/mobile documents", "library/cloudstorage",
                     "library/application support/mobilesync",
                     "library/application support/addressbook", "library/calendars",
                     "library/containers/com.apple.mail")
USER_CONTENT = ("documents", "desktop", "downloads", "pictures", "movies", "music")
PACKAGE_EXTENSIONS = (".app", ".appex", ".bundle", ".component", ".framework", ".kext",
                      ".mdimporter", ".plugin", ".prefpane", ".qlgenerator", ".saver", ".xpc",
                      ".xcarchive", ".xcodeproj", ".xcworkspace", ".playground", ".docset")

# The roots of the catalog's categories, home-relative; the manifest sizes each and its
# direct entries.
SCANNED_AREAS = (
    "Library/Caches", "Library/Caches/CocoaPods", "Library/Logs", ".local/share/Trash/files",
    "Library/Developer/Xcode/DerivedData", "Library/Developer/Xcode/iOS DeviceSupport",
    "Library/Developer/Xcode/Archives", "Library/Android/sdk/system-images",
    "Library/Android/sdk/ndk", "Library/Android/sdk/emulator",
    "Library/Application Support/Google", ".gradle/caches", ".gradle/wrapper/dists", ".konan",
    ".npm/_cacache", ".npm/_npx", ".claude/jobs", "Library/Containers",
    "Library/Group Containers", "Library/Application Support", "Projects",
)

SYLLABLES = ("ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "ze", "bo", "da", "fi", "gu",
             "ha", "jo", "ku", "li", "mo", "nu", "pe", "qi", "ro", "su", "ta", "un", "ve",
             "wa", "xe", "yo", "zu", "ar", "el", "is", "or", "um")
VENDORS = ("apple", "google", "microsoft", "jetbrains", "mozilla", "slack", "spotify",
           "docker", "figma", "zoom", "notion", "postman", "github", "tinyspeck", "adobe",
           "brave", "obsidian", "raycast", "linear", "sublimetext", "panic", "omnigroup",
           "agilebits", "hnc", "electron", "valvesoftware", "readdle", "tapbots")
EXTENSIONS = (".js", ".ts", ".json", ".map", ".d.ts", ".css", ".md", ".txt", ".png", ".dat",
              ".bin", ".db", ".log", ".plist", ".cache", ".o", ".swift", ".kt", ".java",
              ".rs", ".dart", ".py", ".html", ".svg", ".jpg")
# Typical .DS_Store sizes: a multiple of Finder's 4 KiB pages plus its 2 KiB header.
DS_SIZES = (6148, 6148, 6148, 8196, 10244, 12292)


class Home:
    def __init__(self, root, seed, entries):
        self.root = root
        self.target = entries
        self.rng = random.Random(seed)
        self.placement = random.Random(seed ^ 0x5EED)
        pool_rng = random.Random(seed ^ 0xB10C)
        self.pool = pool_rng.randbytes(8 * MiB)
        self.made = 0
        self.folders = set()
        self.ds_chance = 0.0
        self.gradle_in_use = []
        self.versioned_offered = {}

    # ---- making things -----------------------------------------------------------------

    def path(self, rel):
        return os.path.join(self.root, rel)

    def folder(self, rel):
        if not rel or rel in self.folders:
            return
        parent = os.path.dirname(rel)
        if parent:
            self.folder(parent)
        os.mkdir(self.path(rel))
        self.folders.add(rel)
        self.made += 1
        if self.ds_chance and self.placement.random() < self.ds_chance:
            self.ds_store(rel)

    def ds_store(self, rel_folder, size=None):
        rel = os.path.join(rel_folder, ".DS_Store") if rel_folder else ".DS_Store"
        if not os.path.lexists(self.path(rel)):
            self.write(rel, self.placement.choice(DS_SIZES) if size is None else size)

    def write(self, rel, size, data=None):
        """A new file; a name already taken gets a suffix."""
        self.folder(os.path.dirname(rel))
        path = self.path(rel)
        stem, ext = os.path.splitext(path)
        n = 1
        while True:
            try:
                fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
                break
            except FileExistsError:
                n += 1
                path = "%s-%d%s" % (stem, n, ext)
        try:
            if data is not None:
                os.write(fd, data)
            else:
                view = memoryview(self.pool)
                while size > 0:
                    start = self.rng.randrange(len(self.pool) // 2)
                    chunk = min(size, len(self.pool) - start)
                    written = os.write(fd, view[start:start + chunk])
                    size -= written
        finally:
            os.close(fd)
        self.made += 1

    def text(self, rel, content):
        self.write(rel, 0, content.encode("utf-8"))

    def link(self, rel, target):
        self.folder(os.path.dirname(rel))
        if not os.path.lexists(self.path(rel)):
            os.symlink(target, self.path(rel))
            self.made += 1

    # ---- random values -----------------------------------------------------------------

    def size(self, median=2 * KiB, sigma=1.3, cap=4 * MiB):
        return min(cap, int(self.rng.lognormvariate(math.log(median * SIZE_FACTOR), sigma)))

    def count(self, median, sigma=0.8, low=1, high=100_000):
        return max(low, min(high, int(self.rng.lognormvariate(math.log(median), sigma))))

    def word(self, syllables=None):
        n = syllables or self.rng.randint(2, 4)
        return "".join(self.rng.choice(SYLLABLES) for _ in range(n))

    def hexid(self, digits):
        return "%0*x" % (digits, self.rng.getrandbits(4 * digits))

    def uuid(self):
        h = self.hexid(32).upper()
        return "-".join((h[:8], h[8:12], h[12:16], h[16:20], h[20:]))

    def bundle_id(self):
        return "com.%s.%s" % (self.rng.choice(VENDORS), self.word().capitalize())

    def file_name(self):
        return self.word() + self.rng.choice(EXTENSIONS)

    # ---- shapes ------------------------------------------------------------------------

    def spread(self, base, entries, median=2 * KiB, sigma=1.3, fanout=10, depth=4,
               names=None, folder_names=None, cap=4 * MiB):
        """About `entries` files and folders in a random tree below `base`."""
        self.folder(base)
        start = self.made
        folders = [(base, 0)]
        names = names or self.file_name
        folder_names = folder_names or self.word
        while self.made - start < entries:
            parent, level = self.rng.choice(folders)
            if level < depth and self.rng.random() < 1.0 / fanout:
                child = os.path.join(parent, folder_names())
                if child not in self.folders and not os.path.lexists(self.path(child)):
                    self.folder(child)
                    folders.append((child, level + 1))
            else:
                self.write(os.path.join(parent, names()), self.size(median, sigma, cap))

    def units(self, entries, make):
        """Calls make() until about `entries` have been made."""
        start = self.made
        while self.made - start < entries:
            make()

    # ---- areas -------------------------------------------------------------------------

    def build(self):
        n = self.target
        share = {  # of the entries, per area
            "projects": 0.33, "caches": 0.12, "containers": 0.09, "xcode": 0.07, "gradle": 0.07,
            "npm": 0.06, "tools": 0.06, "android": 0.04, "simulators": 0.03, "applications": 0.03,
            "user": 0.04, "logs": 0.01, "trash": 0.015, "mail": 0.01, "konan": 0.015,
            "studio": 0.01,
        }
        budget = {k: int(v * n) for k, v in share.items()}
        os.makedirs(self.root, exist_ok=True)
        self.ds_store("")
        self.caches(budget["caches"])
        self.logs(budget["logs"])
        self.trash(budget["trash"])
        self.xcode(budget["xcode"])
        self.simulators(budget["simulators"])
        self.gradle(budget["gradle"])
        self.konan(budget["konan"])
        self.npm(budget["npm"])
        self.android(budget["android"])
        self.studio(budget["studio"])
        self.containers(budget["containers"])
        self.tools(budget["tools"])
        self.applications(budget["applications"])
        self.mail(budget["mail"])
        self.projects(budget["projects"])
        self.user(budget["user"])
        self.edge_cases()
        self.large_files()

    def caches(self, entries):
        self.ds_chance = 0.01
        base = "Library/Caches"
        self.folder(base)
        # CocoaPods has a category of its own.
        pods = base + "/CocoaPods"
        self.spread(pods + "/Pods/Release", entries // 12, median=6 * KiB, depth=3)
        self.spread(pods + "/Pods/Specs", entries // 30, median=1 * KiB, depth=2)
        # Entries that are never offered: empty, or nothing but a link.
        self.folder(base + "/com.example.Empty")
        self.link(base + "/com.example.OnlyALink/target", "../../../Projects")
        self.write(base + "/loose-file.db", 64 * KiB)
        self.spread(base + "/Résumé Builder Cache", 40, depth=1)
        self.spread(base + "/日本語アプリ", 40, depth=1)

        def app():
            self.spread(base + "/" + self.bundle_id(), self.count(250, 1.2, 2, entries // 8),
                        median=3 * KiB, sigma=1.5, depth=self.rng.randint(1, 4))
        self.units(entries - entries // 12 - entries // 30, app)

    def logs(self, entries):
        self.ds_chance = 0.0
        base = "Library/Logs"
        self.spread(base + "/DiagnosticReports", entries // 3, median=12 * KiB, depth=0,
                    names=lambda: "%s-%s.ips" % (self.word().capitalize(), self.hexid(8)))

        def app():
            self.spread(base + "/" + self.word().capitalize(), self.count(40, 1, 1, 400),
                        median=16 * KiB, depth=1, names=lambda: self.word() + ".log")
        self.units(entries - entries // 3, app)

    def trash(self, entries):
        self.ds_chance = 0.05
        files = ".local/share/Trash/files"
        info = ".local/share/Trash/info"
        self.folder(info)
        self.folder(files)
        made = self.made

        def item():
            name = self.word() + self.rng.choice(("", ".zip", ".txt", ".dmg", " copy"))
            if self.rng.random() < 0.6:
                self.spread(files + "/" + name, self.count(30, 1.2, 1, 2000), median=8 * KiB,
                            depth=3)
            else:
                self.write(files + "/" + name, self.size(64 * KiB, 1.5, 8 * MiB))
            self.text(info + "/" + name + ".trashinfo",
                      "[Trash Info]\nPath=/old/%s\nDeletionDate=2024-05-01T10:00:00\n" % name)
        self.units(entries * 5 // 6, item)
        # The Mac's own Trash folder, which this build does not use.
        self.spread(".Trash", entries - (self.made - made), median=8 * KiB, depth=2)

    def xcode(self, entries):
        self.ds_chance = 0.002
        dev = "Library/Developer/Xcode"
        made = self.made

        def derived():
            project = self.word().capitalize()
            base = "%s/DerivedData/%s-%s" % (dev, project, self.word(6))
            products = base + "/Build/Products/Debug-iphonesimulator"
            app = products + "/%s.app" % project
            self.spread(app, self.count(60, 0.8, 5, 600), median=20 * KiB, depth=2)
            self.write(app + "/" + project, self.size(2 * MiB, 0.5, 12 * MiB))
            self.spread(base + "/Build/Intermediates.noindex", self.count(400, 1, 10, 5000),
                        median=8 * KiB, depth=4, names=lambda: self.word() + ".o")
            self.spread(base + "/Index.noindex/DataStore", self.count(120, 1, 5, 2000),
                        median=4 * KiB, depth=2)
            self.text(base + "/info.plist", "<plist><dict/></plist>\n")
        self.units(entries * 55 // 100, derived)
        for version in ("16.4 (20E247)", "17.0.3 (21A360)", "17.2 (21C62)"):
            self.spread("%s/iOS DeviceSupport/%s/Symbols/System/Library" % (dev, version),
                        entries * 10 // 100, median=24 * KiB, depth=4)
        for date in ("2023-11-02", "2024-02-14", "2024-05-20"):
            archive = "%s/Archives/%s/%s %s.xcarchive" % (dev, date, self.word().capitalize(),
                                                         date)
            self.text(archive + "/Info.plist", "<plist><dict/></plist>\n")
            self.spread(archive + "/Products/Applications/App.app", entries * 3 // 100,
                        median=16 * KiB, depth=3)
            self.spread(archive + "/dSYMs", 20, median=256 * KiB, depth=1)
        self.folder(dev + "/Archives/2022-01-01")  # empty: never offered
        self.ds_chance = 0.0

    def simulators(self, entries):
        devices = "Library/Developer/CoreSimulator/Devices"

        def device():
            udid = self.uuid()
            base = devices + "/" + udid
            self.text(base + "/device.plist",
                      '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                      "<key>UDID</key><string>%s</string><key>name</key><string>iPhone %d"
                      "</string><key>state</key><integer>1</integer></dict></plist>\n"
                      % (udid, self.rng.randint(12, 15)))
            self.spread(base + "/data/Library", self.count(400, 1, 20, 4000), median=4 * KiB,
                        depth=5)
        self.units(entries, device)

    def gradle(self, entries):
        self.ds_chance = 0.0
        caches = ".gradle/caches"
        made = self.made

        def module():
            group = "org.%s.%s" % (self.word(), self.word())
            artifact = self.word() + "-" + self.rng.choice(("core", "api", "runtime", "jvm"))
            version = "%d.%d.%d" % (self.rng.randint(1, 9), self.rng.randint(0, 20),
                                    self.rng.randint(0, 9))
            for kind in (".jar", ".pom", "-sources.jar"):
                self.write("%s/modules-2/files-2.1/%s/%s/%s/%s/%s-%s%s" % (
                    caches, group, artifact, version, self.hexid(40), artifact, version, kind),
                    self.size(40 * KiB, 1.2, 8 * MiB))
        self.units(entries * 45 // 100, module)
        self.spread(caches + "/transforms-3", entries * 20 // 100, median=12 * KiB, depth=4)
        self.spread(caches + "/8.5/kotlin-dsl", entries * 5 // 100, median=8 * KiB, depth=3)
        # Wrapper distributions: the projects use 8.5 (once written 8.5.0) and nothing else.
        dists = ".gradle/wrapper/dists"
        left = entries - (self.made - made)
        for name in ("gradle-7.6-bin", "gradle-8.2-all", "gradle-8.5-bin", "gradle-8.5.0-all"):
            self.spread("%s/%s/%s/%s/lib" % (dists, name, self.word(8), name.rsplit("-", 1)[0]),
                        left // 4, median=60 * KiB, depth=2, names=lambda: self.word() + ".jar")
        self.gradle_in_use = ["8.5", "8.5.0"]
        self.versioned_offered[dists] = ["gradle-7.6-bin", "gradle-8.2-all"]

    def konan(self, entries):
        base = ".konan"
        names = ("kotlin-native-prebuilt-macos-aarch64-1.8.0",
                 "kotlin-native-prebuilt-macos-aarch64-1.9.10",
                 "kotlin-native-prebuilt-macos-aarch64-1.9.22")
        for name in names:
            self.spread(base + "/" + name, entries // 4, median=24 * KiB, depth=4)
        self.spread(base + "/dependencies", entries // 4, median=12 * KiB, depth=3)
        self.versioned_offered[base] = list(names[:2])

    def npm(self, entries):
        cache = ".npm/_cacache"
        made = self.made

        def blob():
            digest = self.hexid(64)
            self.write("%s/content-v2/sha512/%s/%s/%s" % (cache, digest[:2], digest[2:4],
                                                         digest[4:]),
                       self.size(6 * KiB, 1.4, 4 * MiB))
        self.units(entries * 60 // 100, blob)
        self.spread(cache + "/index-v5", entries * 15 // 100, median=1 * KiB, depth=2,
                    folder_names=lambda: self.hexid(2))
        left = entries - (self.made - made)

        def npx():
            self.node_modules(".npm/_npx/%s/node_modules" % self.hexid(16),
                              self.count(300, 0.8, 20, left))
        self.units(left, npx)

    def android(self, entries):
        sdk = "Library/Android/sdk"
        self.spread(sdk + "/system-images/android-33/google_apis/arm64-v8a", entries // 8,
                    median=64 * KiB, depth=2)
        self.spread(sdk + "/system-images/android-34/google_apis_playstore/arm64-v8a",
                    entries // 8, median=64 * KiB, depth=2)
        self.spread(sdk + "/ndk/25.2.9519653", entries // 4, median=16 * KiB, depth=5)
        self.spread(sdk + "/ndk/26.1.10909125", entries // 8, median=16 * KiB, depth=5)
        self.spread(sdk + "/emulator", entries // 8, median=32 * KiB, depth=3)
        self.spread(sdk + "/platforms/android-34", entries // 16, median=16 * KiB, depth=2)
        self.spread(sdk + "/build-tools/34.0.0", entries // 16, median=24 * KiB, depth=2)
        for name in ("Pixel_7_API_34", "Pixel_Tablet_API_33"):
            self.text(".android/avd/%s.ini" % name,
                      "avd.ini.encoding=UTF-8\npath=%s/.android/avd/%s.avd\ntarget=android-34\n"
                      % (self.root, name))
            self.spread(".android/avd/%s.avd" % name, entries // 16, median=32 * KiB, depth=2)

    def studio(self, entries):
        base = "Library/Application Support/Google"
        names = ("AndroidStudio2022.3", "AndroidStudio2023.1", "AndroidStudio2023.1.1")
        for name in names:
            self.spread(base + "/" + name, entries // 4, median=6 * KiB, depth=3)
        self.spread(base + "/Chrome/Default", entries // 4, median=16 * KiB, depth=3)
        self.versioned_offered[base] = list(names[:2])

    def containers(self, entries):
        self.ds_chance = 0.002
        made = self.made

        def container(base, big=False):
            data = base + "/Data" if base.startswith("Library/Containers/") else base
            self.spread(data + "/Library/Caches", self.count(40, 1.2, 1, 3000), median=8 * KiB,
                        depth=3)
            self.spread(data + "/Library/Preferences", self.count(3, 0.5, 1, 20),
                        median=2 * KiB, depth=0, names=lambda: self.bundle_id() + ".plist")
            if self.rng.random() < 0.3:
                self.spread(data + "/Library/Application Support", self.count(60, 1, 1, 3000),
                            median=12 * KiB, depth=3)
            if big:
                self.write(data + "/Library/Application Support/store.db", 12 * MiB)
                self.folder(data + "/Library/Application Support/media")

        self.spread("Library/Containers/com.apple.mail/Data/Library/Mail Downloads", 200,
                    median=64 * KiB, depth=2)
        self.units(entries * 45 // 100, lambda: container("Library/Containers/"
                                                          + self.bundle_id()))
        self.units(entries * 20 // 100,
                   lambda: container("Library/Group Containers/%s.%s" % (
                       "".join(self.rng.choice("ABCDEFGHJKLMNPQRSTUVWXYZ23456789")
                               for _ in range(10)), self.bundle_id())))
        for name in ("MobileSync/Backup/" + self.hexid(40), "AddressBook/Sources"):
            self.spread("Library/Application Support/" + name, 150, median=32 * KiB, depth=2)
        left = entries - (self.made - made)
        self.units(left, lambda: container("Library/Application Support/"
                                           + self.rng.choice((self.word().capitalize(),
                                                              self.bundle_id()))))
        self.ds_chance = 0.0

    def tools(self, entries):
        """The other tool folders of a developer's home: none is a category root."""
        self.ds_chance = 0.0
        self.spread(".cache/pip/http-v2", entries * 20 // 100, median=24 * KiB, depth=4,
                    folder_names=lambda: self.hexid(2))
        self.spread(".cargo/registry/src/index.crates.io-6f17d22bba15001f", entries * 25 // 100,
                    median=6 * KiB, depth=4)
        self.spread(".rustup/toolchains/stable-aarch64-apple-darwin", entries * 25 // 100,
                    median=20 * KiB, depth=5)
        self.spread(".vscode/extensions", entries * 20 // 100, median=8 * KiB, depth=5)
        self.spread(".claude/jobs", entries * 5 // 100, median=4 * KiB, depth=2,
                    folder_names=lambda: self.hexid(12))
        self.folder(".claude/jobs/empty-" + self.hexid(6))
        self.text(".zsh_history", ": 1717000000:0;ls\n")
        self.spread(".ssh", 6, median=1 * KiB, depth=0)
        self.spread(".gnupg/private-keys-v1.d", 4, median=1 * KiB, depth=0)
        self.spread(".config", entries * 5 // 100, median=2 * KiB, depth=3)

    def applications(self, entries):
        """Packages: what is inside them is never searched by name."""
        self.ds_chance = 0.02
        for name in ("Android Studio.app", "Xcode-beta.app", "Visual Studio Code.app"):
            self.spread("Applications/%s/Contents/Resources" % name, entries // 4,
                        median=16 * KiB, depth=6)
            self.spread("Applications/%s/Contents/Frameworks/Helper.framework" % name,
                        entries // 12, median=64 * KiB, depth=3)
        self.ds_chance = 0.0

    def mail(self, entries):
        """Protected: walked by no scan."""
        self.ds_chance = 0.03
        self.spread("Library/Mail/V10/" + self.uuid(), entries * 6 // 10, median=8 * KiB,
                    depth=4, names=lambda: "%d.emlx" % self.rng.randint(1, 10 ** 6))
        self.spread("Library/Messages/Attachments", entries * 4 // 10, median=32 * KiB, depth=3)
        self.ds_chance = 0.0

    # ---- projects ------------------------------------------------------------------------

    def node_modules(self, base, entries):
        self.folder(base)
        start = self.made
        while self.made - start < entries:
            scope = "@" + self.word() + "/" if self.rng.random() < 0.15 else ""
            package = base + "/" + scope + self.word()
            if os.path.lexists(self.path(package)):
                continue
            self.text(package + "/package.json", '{"name": "%s", "version": "1.0.0"}\n'
                      % os.path.basename(package))
            self.spread(package + "/" + self.rng.choice(("lib", "dist", "build", "src")),
                        self.count(10, 1, 1, 400), median=3 * KiB, depth=2,
                        names=lambda: self.word() + self.rng.choice((".js", ".d.ts", ".map")))
            if self.rng.random() < 0.05:
                self.node_modules(package + "/node_modules", self.count(20, 0.6, 2, 200))
            if self.rng.random() < 0.1:
                self.link(base + "/.bin/" + self.word(), "../" + scope + os.path.basename(
                    package) + "/lib/cli.js")

    def git(self, project):
        self.ds_chance = 0.0
        self.spread(project + "/.git/objects", self.count(60, 1, 4, 2000), median=2 * KiB,
                    depth=1, folder_names=lambda: self.hexid(2),
                    names=lambda: self.hexid(38))
        self.text(project + "/.git/HEAD", "ref: refs/heads/main\n")

    def source(self, project, extensions):
        self.spread(project + "/src", self.count(50, 1, 3, 2000), median=3 * KiB, depth=3,
                    names=lambda: self.word() + self.rng.choice(extensions),
                    folder_names=lambda: self.rng.choice(("ui", "core", "net", "model", "util",
                                                          "views", "data", "api")))

    def project(self, base, kind=None):
        kind = kind or self.rng.choices(
            ("node", "rust", "gradle", "swift", "flutter", "xcode", "plain"),
            (45, 12, 14, 8, 7, 8, 6))[0]
        self.ds_chance = 0.01
        self.folder(base)
        if self.placement.random() < 0.2:
            self.ds_store(base)
        if self.rng.random() < 0.7:
            self.git(base)
        self.ds_chance = 0.005
        if kind == "node":
            self.text(base + "/package.json", '{"name": "%s"}\n' % os.path.basename(base))
            self.source(base, (".ts", ".tsx", ".js", ".css"))
            self.ds_chance = 0.0
            self.node_modules(base + "/node_modules", self.count(1500, 0.8, 50, 30000))
            if self.rng.random() < 0.3:
                self.spread(base + "/.next/cache", self.count(200, 1, 5, 4000), median=16 * KiB,
                            depth=3)
            if self.rng.random() < 0.4:
                self.spread(base + "/dist", self.count(30, 1, 1, 400), median=24 * KiB, depth=1)
        elif kind == "rust":
            self.text(base + "/Cargo.toml", '[package]\nname = "%s"\n' % os.path.basename(base))
            self.source(base, (".rs",))
            self.ds_chance = 0.0
            self.spread(base + "/target/debug", self.count(1200, 0.8, 30, 20000),
                        median=20 * KiB, depth=3,
                        folder_names=lambda: self.rng.choice(("deps", "build", "incremental",
                                                              ".fingerprint")) + "-" + self.word())
        elif kind == "gradle":
            self.text(base + "/build.gradle.kts", "plugins { java }\n")
            version = self.rng.choice(self.gradle_in_use or ["8.5"])
            self.text(base + "/gradle/wrapper/gradle-wrapper.properties",
                      "distributionBase=GRADLE_USER_HOME\ndistributionUrl=https\\://services."
                      "gradle.org/distributions/gradle-%s-bin.zip\n" % version)
            self.source(base, (".kt", ".java"))
            self.ds_chance = 0.0
            self.spread(base + "/app/build", self.count(600, 0.8, 20, 10000), median=12 * KiB,
                        depth=4)
            self.spread(base + "/.gradle", self.count(60, 0.8, 5, 1000), median=8 * KiB, depth=2)
        elif kind == "swift":
            self.text(base + "/Package.swift", "// swift-tools-version:5.9\n")
            self.source(base, (".swift",))
            self.ds_chance = 0.0
            self.spread(base + "/.build", self.count(800, 0.8, 20, 10000), median=16 * KiB,
                        depth=4)
        elif kind == "flutter":
            self.text(base + "/pubspec.yaml", "name: %s\n" % os.path.basename(base))
            self.source(base, (".dart",))
            self.ds_chance = 0.0
            self.spread(base + "/.dart_tool", self.count(300, 0.8, 10, 5000), median=8 * KiB,
                        depth=3)
            self.spread(base + "/build", self.count(500, 0.8, 10, 8000), median=24 * KiB,
                        depth=4)
        elif kind == "xcode":
            name = os.path.basename(base)
            self.spread(base + "/%s.xcodeproj" % name, 12, median=4 * KiB, depth=1)
            self.source(base, (".swift", ".m", ".h"))
            self.ds_chance = 0.0
            self.spread(base + "/Pods", self.count(700, 0.8, 20, 10000), median=12 * KiB,
                        depth=3)
        else:
            self.source(base, (".py", ".md", ".sh"))
        self.ds_chance = 0.0

    def projects(self, entries):
        start = self.made
        self.ds_store("Projects")

        def one():
            group = "Projects/" + ("clients/" + self.word() + "/" if self.rng.random() < 0.25
                                   else "")
            base = group + self.word() + self.rng.choice(("", "-app", "-web", "-api", "-kit"))
            if not os.path.lexists(self.path(base)):
                self.project(base)
        # One Gradle project at least, so that the wrapper versions in use are known.
        self.project("Projects/gradle-tools", "gradle")
        self.units(entries, one)
        # Build folders at the depth limit and one level past it; a link named like one.
        chain = "Projects/deep/" + "/".join("d%d" % i for i in range(2, 7))
        self.text(chain + "/package.json", "{}\n")
        self.spread(chain + "/build", 20, depth=1)  # level 7: found
        self.spread(chain + "/d7/build", 20, depth=1)  # level 8: not searched
        self.link("Projects/deep/node_modules", "../../Library/Caches")
        self.spread("Projects/.archived/old-app/node_modules", 30, depth=1)  # hidden: not entered
        self.folder("Projects/empty-app/build")  # empty: not offered
        assert self.made > start

    def user(self, entries):
        self.ds_chance = 0.2
        self.spread("Documents", entries * 35 // 100, median=16 * KiB, sigma=1.6, depth=4)
        self.spread("Documents/old-site/node_modules", 200, depth=2)  # user content
        self.spread("Desktop", entries * 10 // 100, median=64 * KiB, sigma=1.5, depth=1)
        self.spread("Downloads", entries * 20 // 100, median=96 * KiB, sigma=1.5, depth=2,
                    cap=8 * MiB)
        self.spread("Pictures/Photos Library.photoslibrary/originals", entries * 15 // 100,
                    median=48 * KiB, sigma=0.8, depth=2)  # protected
        self.spread("Music/Music Library.musiclibrary", 40, median=64 * KiB, depth=1)
        self.spread("Movies", entries * 5 // 100, median=256 * KiB, sigma=1, depth=1, cap=8 * MiB)
        self.ds_chance = 0.0

    def edge_cases(self):
        # .DS_Store files exactly at the search's depth limit and one level below it, an empty
        # one, a folder and a link of that name, and one inside each place never searched.
        chain = "/".join("level%02d" % i for i in range(1, DS_STORE_DEPTH))
        self.folder(chain + "/level12")
        self.ds_store(chain)
        self.ds_store(chain + "/level12")
        self.spread(chain + "/level12/deeper/" + "/".join("x%d" % i for i in range(30)), 3)
        self.ds_store("Library/Caches/com.example.Empty-but-finder", 0)
        self.folder("Library/Caches/com.example.Odd/.DS_Store")
        self.link("Library/Caches/com.example.Odd/sub/.DS_Store", "../../loose-file.db")
        self.ds_store("Applications/Xcode-beta.app/Contents")
        # Links a walk must not follow.
        self.link("Library/Caches/com.example.Root", "/")
        self.link("Projects/home-again", "..")
        self.link("Projects/loop-a", "loop-b")
        self.link("Projects/loop-b", "loop-a")
        self.link("Library/Logs/dangling.log", "/nonexistent/old/dangling.log")
        self.link("Library/Caches/com.example.Big", "../../.gradle")
        self.link("Documents/Library", "../Library")

    def large_files(self):
        """A few large files, more of them at larger scales; some where they are never listed."""
        factor = self.target / 1_000_000
        plan = [
            ("Downloads/ubuntu-24.04-desktop-arm64.iso", 180),
            ("Downloads/Xcode_15.4.xip", 160),
            ("Movies/Screen Recording 2024-05-11 at 09.14.03.mov", 90),
            (".cache/huggingface/hub/models--acme--tiny/blobs/" + self.hexid(64), 120),
            ("Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw", 260),
            ("Library/Android/sdk/system-images/android-34/google_apis_playstore/arm64-v8a/"
             "system.img", 70),
            ("Library/Developer/Xcode/iOS DeviceSupport/17.2 (21C62)/Symbols/dyld_shared_cache",
             60),
            ("Applications/Android Studio.app/Contents/jbr/lib/modules", 80),  # in a package
            ("Projects/.git-backup/.git/objects/pack/pack-%s.pack" % self.hexid(40), 40),
            ("Pictures/Photos Library.photoslibrary/database/Photos.sqlite", 30),  # protected
            ("Documents/datasets/events-2023.csv", 45),
        ]
        for rel, megabytes in plan:
            # Never below the manifest's threshold, so that every one of them is listed or
            # left out for its place.
            megabytes = max(24, megabytes * factor)
            self.write(rel, int(megabytes * MiB) + self.rng.randrange(1, 4096))


# ---- the manifest ----------------------------------------------------------------------


def components(rel):
    return rel.split("/")


def left_out_of_walk(rel):
    """Why no scan's walk reaches below the folder `rel` (home-relative), or None."""
    lowered = rel.lower()
    for part in components(lowered):
        if part in PROTECTED_NAMES or part.endswith(PROTECTED_SUFFIXES):
            return "protected"
    for place in PROTECTED_IN_HOME:
        if lowered == place or lowered.startswith(place + "/"):
            return "protected"
    return None


def is_package(name):
    dot = name.rfind(".")
    return dot > 0 and name[dot:].lower() in PACKAGE_EXTENSIONS


def ds_store_left_out(rel):
    parts = components(rel)
    if len(parts) > DS_STORE_DEPTH:
        return "deeper than %d levels" % DS_STORE_DEPTH
    for i in range(1, len(parts)):
        folder = "/".join(parts[:i])
        if left_out_of_walk(folder):
            return "protected folder"
        if is_package(parts[i - 1]):
            return "inside a package"
    if left_out_of_walk(rel):
        return "protected folder"
    if parts[0].lower() in USER_CONTENT:
        return "user content"
    return None


def large_file_left_out(rel):
    parts = components(rel)
    for i in range(1, len(parts)):
        if left_out_of_walk("/".join(parts[:i])):
            return "protected folder"
        if is_package(parts[i - 1]):
            return "inside a package"
    if left_out_of_walk(rel):
        return "protected"
    return None


def measure(root):
    """Walks root with lstat, never following links."""
    totals = {"entries": 0, "files": 0, "folders": 0, "links": 0, "other": 0, "file_alloc": 0,
              "folder_alloc": os.lstat(root).st_blocks * 512, "link_alloc": 0}
    areas = {}
    ds_stores = []
    large = []
    sizes = {}  # folder rel -> regular-file allocated bytes below it

    def walk(path, rel):
        file_alloc = 0
        children = {}
        with os.scandir(path) as listing:
            entries = list(listing)
        for entry in entries:
            st = entry.stat(follow_symlinks=False)
            child = rel + "/" + entry.name if rel else entry.name
            alloc = st.st_blocks * 512
            totals["entries"] += 1
            mode = st.st_mode
            if entry.is_dir(follow_symlinks=False):
                totals["folders"] += 1
                totals["folder_alloc"] += alloc
                below = walk(entry.path, child)
                sizes[child] = below
                file_alloc += below
                children[entry.name] = {"type": "folder", "file_alloc": below}
            elif entry.is_symlink():
                totals["links"] += 1
                totals["link_alloc"] += alloc
                children[entry.name] = {"type": "link", "file_alloc": 0}
            elif (mode & 0o170000) == 0o100000:
                totals["files"] += 1
                totals["file_alloc"] += alloc
                file_alloc += alloc
                children[entry.name] = {"type": "file", "file_alloc": alloc}
                if entry.name == ".DS_Store":
                    ds_stores.append({"path": child, "alloc": alloc,
                                      "left_out": ds_store_left_out(child)})
                if alloc >= LARGE_FILE_BYTES:
                    large.append({"path": child, "alloc": alloc,
                                  "left_out": large_file_left_out(child)})
            else:
                totals["other"] += 1
                children[entry.name] = {"type": "other", "file_alloc": 0}
        if rel in SCANNED_AREAS:
            areas[rel] = {"file_alloc": file_alloc, "entries": children}
        return file_alloc

    walk(root, "")
    totals["du_bytes"] = totals["file_alloc"] + totals["folder_alloc"] + totals["link_alloc"]
    return totals, areas, ds_stores, large, sizes


def build_folders(root, base, sizes):
    """The build folders a breadth-first search of `base` finds: folders listed down to
    BUILD_DEPTH levels, children tested against the names, matches never entered, hidden
    folders never entered, protected and user content never offered, empty ones neither."""
    found = []
    queue = [(base, 0)]
    while queue:
        folder, depth = queue.pop(0)
        if depth > BUILD_DEPTH or left_out_of_walk(folder):
            continue
        try:
            listing = sorted(os.scandir(os.path.join(root, folder)), key=lambda e: e.name)
        except OSError:
            continue
        for entry in listing:
            if not entry.is_dir(follow_symlinks=False):
                continue
            child = folder + "/" + entry.name
            if entry.name in BUILD_NAMES:
                reason = None
                if left_out_of_walk(child) or child.split("/")[0].lower() in USER_CONTENT:
                    reason = "protected or user content"
                elif sizes.get(child, 0) < 1:
                    reason = "empty"
                found.append({"path": child, "alloc": sizes.get(child, 0), "left_out": reason})
                continue
            if entry.name.startswith("."):
                continue
            queue.append((child, depth + 1))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dest")
    parser.add_argument("--scale", choices=sorted(SCALES), default="400k")
    parser.add_argument("--entries", type=int, help="about this many entries, in place of --scale")
    parser.add_argument("--seed", type=int, default=16)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    entries = args.entries or SCALES[args.scale]
    if entries < 2000:
        parser.error("--entries must be at least 2000")

    dest = os.path.abspath(args.dest)
    if os.path.lexists(dest) and (not os.path.isdir(dest) or os.path.islink(dest)
                                  or os.listdir(dest)):
        parser.error("%s exists and is not an empty folder" % dest)
    started = time.time()
    home = Home(dest, args.seed, entries)
    home.build()
    # Sizes are taken after the data is on disk: ext4 allocates some blocks at write-back.
    os.sync()
    generated = time.time()
    totals, areas, ds_stores, large, sizes = measure(dest)
    manifest = {
        "generator": {"seed": args.seed, "entries_asked": entries,
                      "large_file_bytes": LARGE_FILE_BYTES, "ds_store_depth": DS_STORE_DEPTH,
                      "seconds": round(generated - started, 1)},
        "totals": totals,
        "areas": areas,
        "ds_store": ds_stores,
        "large_files": large,
        "build_folders": build_folders(dest, "Projects", sizes),
        # Version folders the versioned categories offer (the others are kept).
        "versioned_offered": home.versioned_offered,
    }
    with open(dest.rstrip("/") + ".manifest.json", "w", encoding="utf-8") as out:
        json.dump(manifest, out, indent=1, ensure_ascii=False)
    if not args.quiet:
        print("%s: %d entries (%d files, %d folders, %d links), du -sB1 %d, %.0f s"
              % (dest, totals["entries"], totals["files"], totals["folders"], totals["links"],
                 totals["du_bytes"], time.time() - started))


if __name__ == "__main__":
    sys.exit(main())
