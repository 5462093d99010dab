#!/usr/bin/env python3
"""Times our scans side by side with the usual tools on a generated developer home.

    bench/home-bench.py [--scale small|400k|1m] [--entries N] [--seed N] [--rounds N]
                        [--work DIR] [--cpus LIST] [--workers N] [--keep] [--markdown FILE]

Builds the release preset, generates the home with bench/gen-home.py (reused when it is
already in the work folder), checks that what our scans find agrees with the generator's
manifest and with find (printing what the safety policy leaves out), and only then times,
in interleaved rounds on a warm cache, every command once a round, their medians:

  - the full Clean scan (every category of the catalog, six at once) against du -sB1,
    gdu (all cores) and ncdu;
  - the ".DS_Store" search against find and fdfind -H -I -d 12 -g .DS_Store;
  - the allocated-size measure of the home against du -sB1;
  - the large-file scan against find -size;
  - the build-folder search below ~/Projects against find -prune with du;
  - the largest resident memory of each.

--cpus runs every command with taskset -c LIST (--cpus 0: one core). --workers sets the
threads each of our walks lists folders on (by default one for each processor but one). --keep leaves the
home for the next run; otherwise it is removed at the end. --markdown appends the table
to FILE. A peer that is not installed is left out (scripts/install-deps --bench installs
them).
"""

import argparse
import collections
import importlib.util
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
BUILD = os.path.join(REPO, "build", "release", "bench")
LARGE_BYTES = 20 * 1024 * 1024
FULL_SCAN_THREADS = 6


def load_generator():
    spec = importlib.util.spec_from_file_location("gen_home", os.path.join(HERE, "gen-home.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


gen = load_generator()


def say(text=""):
    print(text, flush=True)


def output(argv, env=None):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                          check=False)
    if done.returncode != 0 and argv[0] != "find":
        sys.exit("failed (%d): %s" % (done.returncode, " ".join(argv)))
    return os.fsdecode(done.stdout)


def relative(home, path):
    return os.path.relpath(path, home)


def sized_paths(text, home, absolute=True):
    """(bytes, home-relative path) of lines "BYTES PATH ..."; paths may hold blanks."""
    out = set()
    for line in text.splitlines():
        size, _, path = line.partition(" ")
        out.add((int(size), relative(home, path) if absolute else path))
    return out


# ---- checks -----------------------------------------------------------------------------


class Checks:
    def __init__(self, home, manifest, tools, workers):
        self.home = home
        self.manifest = manifest
        self.tools = tools
        self.workers = ["--workers", str(workers)] if workers else []
        self.failed = False

    def ours(self, tool, *arguments):
        return output([self.tools[tool]] + list(arguments) + self.workers)

    def compare(self, what, ours, expected):
        if ours == expected:
            say("  %s: the same %d as the manifest" % (what, len(ours)))
            return
        self.failed = True
        say("  MISMATCH in %s: %d ours, %d in the manifest" % (what, len(ours), len(expected)))
        for item in sorted(ours - expected)[:10]:
            say("    only ours:     %s" % (item,))
        for item in sorted(expected - ours)[:10]:
            say("    only expected: %s" % (item,))

    def left_out(self, what, peer, ours, listed):
        """What the peer finds beyond ours must be exactly what the manifest leaves out."""
        reasons = {item["path"]: item["left_out"] for item in listed}
        extra = peer - ours
        unexplained = sorted(p for p in extra if not reasons.get(p))
        missing = sorted(ours - peer)
        tally = collections.Counter(reasons.get(p) for p in extra)
        text = ", ".join("%d %s" % (n, reason) for reason, n in sorted(tally.items()))
        say("  %s: %d, of which ours %d; left out by the policy: %s"
            % (what, len(peer), len(peer & ours), text or "none"))
        if unexplained or missing:
            self.failed = True
            for path in unexplained[:10]:
                say("    MISMATCH, %s lists and the manifest does not leave out: %s" % (what, path))
            for path in missing[:10]:
                say("    MISMATCH, ours and not %s: %s" % (what, path))

    def full_scan(self):
        say("== Full scan: every category, %d at once" % FULL_SCAN_THREADS)
        text = self.ours("engine", "all", self.home, str(FULL_SCAN_THREADS))
        ours = {}
        for line in text.splitlines():
            parts = line.split(" ", 3)
            ours[parts[0]] = (int(parts[1]), int(parts[2]), parts[3] if len(parts) > 3 else "")
        expected = self.expected_categories()
        for category, (count, total, note) in sorted(ours.items()):
            want = expected.get(category)
            mark = "" if want is None or want == (count, total) else "  MISMATCH, manifest %s" % (
                want,)
            if mark:
                self.failed = True
            say("  %-26s %6d findings %14d bytes %s%s" % (category, count, total, note, mark))
        missing = sorted(set(expected) - set(ours))
        if missing:
            self.failed = True
            say("  MISMATCH, categories not scanned: %s" % ", ".join(missing))

    def expected_categories(self):
        areas = self.manifest["areas"]
        claimed = set(gen.SCANNED_AREAS)

        def offered(root, keep):
            found = [(name, entry["file_alloc"]) for name, entry in areas[root]["entries"].items()
                     if root + "/" + name not in claimed
                     and not gen.left_out_of_walk(root + "/" + name) and keep(entry["file_alloc"])]
            return (len(found), sum(size for _, size in found))

        def whole(root):
            size = areas[root]["file_alloc"]
            return (1, size) if size > 0 else (0, 0)

        def versioned(root):
            names = self.manifest["versioned_offered"][root]
            sizes = [areas[root]["entries"][name]["file_alloc"] for name in names]
            return (len([s for s in sizes if s > 0]), sum(sizes))

        expected = {
            "xcode.derivedData": whole("Library/Developer/Xcode/DerivedData"),
            "cocoapods.cache": whole("Library/Caches/CocoaPods"),
            "android.emulator": whole("Library/Android/sdk/emulator"),
            "gradle.caches": whole(".gradle/caches"),
            "npm.cacache": whole(".npm/_cacache"),
            "npm.npx": whole(".npm/_npx"),
            "gradle.wrapperDists": versioned(".gradle/wrapper/dists"),
            "konan.prebuilt": versioned(".konan"),
            "android.studioOldConfigs": versioned("Library/Application Support/Google"),
        }
        for category, root in (("cache", "Library/Caches"), ("logs", "Library/Logs"),
                               ("trash", ".local/share/Trash/files"),
                               ("xcode.deviceSupport", "Library/Developer/Xcode/iOS DeviceSupport"),
                               ("xcode.archives", "Library/Developer/Xcode/Archives"),
                               ("android.systemImages", "Library/Android/sdk/system-images"),
                               ("android.ndk", "Library/Android/sdk/ndk"),
                               ("claude.jobs", ".claude/jobs")):
            expected[category] = offered(root, lambda size: size > 0)
        # The container threshold follows what the start-up volume holds right now.
        vfs = os.statvfs("/")
        used = max(0, (vfs.f_blocks - vfs.f_bavail) * vfs.f_frsize)
        threshold = max(52428800, int(0.005 * used))
        for category, root in (("containers.apps", "Library/Containers"),
                               ("containers.groups", "Library/Group Containers"),
                               ("containers.appSupport", "Library/Application Support")):
            expected[category] = offered(root, lambda size: size >= threshold)
        ds = [d["alloc"] for d in self.manifest["ds_store"] if not d["left_out"]]
        expected["dsstore"] = (len(ds), sum(ds))
        build = [b["alloc"] for b in self.manifest["build_folders"] if not b["left_out"]]
        expected["projects.buildFolders"] = (len(build), sum(build))
        return expected

    def ds_store(self):
        say("== .DS_Store search")
        text = self.ours("engine", "dsstore", self.home).split("\n", 1)[1]
        ours = sized_paths(text, self.home)
        expected = {(d["alloc"], d["path"]) for d in self.manifest["ds_store"] if not d["left_out"]}
        self.compare(".DS_Store files and sizes", ours, expected)
        depth = str(gen.DS_STORE_DEPTH)
        found = sized_paths(output(["find", self.home, "-maxdepth", depth, "-name", ".DS_Store",
                                    "-type", "f", "-printf", "%b %P\\n"]), self.home, False)
        found = {(blocks * 512, path) for blocks, path in found}
        self.left_out("find -maxdepth %s -name .DS_Store -type f" % depth,
                      {p for _, p in found}, {p for _, p in ours}, self.manifest["ds_store"])
        if "fdfind" in self.tools:
            listed = {relative(self.home, line) for line in output(
                [self.tools["fdfind"], "-H", "-I", "-d", depth, "-g", ".DS_Store",
                 self.home]).splitlines()}
            files = {p for _, p in found}
            others = sorted(listed - files)
            say("  fdfind: the %d files find lists%s, and %d other entries of that name: %s"
                % (len(listed & files), "" if files <= listed else " (NOT all of them)",
                   len(others), ", ".join(others) or "none"))
            if not files <= listed:
                self.failed = True

    def sizes(self):
        say("== Allocated size of the home")
        ours = int(self.ours("fs", "measure", self.home))
        totals = self.manifest["totals"]
        du = int(output(["du", "-sB1", self.home]).split()[0])
        good = ours == totals["file_alloc"] and du == totals["du_bytes"]
        self.failed |= not good
        say("  ours %d = the manifest's regular files %s; du -sB1 %d = the manifest's files, "
            "folders and links %s" % (ours, "yes" if ours == totals["file_alloc"] else "NO",
                                      du, "yes" if du == totals["du_bytes"] else "NO"))
        if "gdu" in self.tools:
            gdu = output([self.tools["gdu"], "-n", "-p", "-s", "--no-prefix", self.home]).split()
            say("  gdu reports %s" % (gdu[0] if gdu else "nothing"))

    def large_files(self):
        say("== Large files (at least %d allocated bytes)" % LARGE_BYTES)
        ours = sized_paths(self.ours("scan", "large", self.home, self.home, str(LARGE_BYTES)),
                           self.home)
        listed = self.manifest["large_files"]
        expected = {(f["alloc"], f["path"]) for f in listed if not f["left_out"]}
        self.compare("large files and sizes", ours, expected)
        found = {relative(self.home, line) for line in output(
            ["find", self.home, "-type", "f", "-size", "+%dc" % (LARGE_BYTES - 1)]).splitlines()}
        self.left_out("find -type f -size +%dc" % (LARGE_BYTES - 1), found, {p for _, p in ours},
                      listed)

    def build_folders(self):
        say("== Build folders below ~/Projects")
        projects = os.path.join(self.home, "Projects")
        text = self.ours("scan", "projects", self.home, projects)
        ours = set()
        for line in text.splitlines():
            size, rest = line.split(" ", 1)
            ours.add((int(size), relative(self.home, rest.rsplit(" ", 2)[0])))
        listed = self.manifest["build_folders"]
        expected = {(b["alloc"], b["path"]) for b in listed if not b["left_out"]}
        self.compare("build folders and sizes", ours, expected)
        found = {"Projects/" + line for line in output(
            ["find", projects] + build_find_tests(print_what="%P\\n")).splitlines()}
        self.left_out("find -prune", found, {p for _, p in ours}, listed)


def build_find_tests(print_what):
    names = []
    for name in gen.BUILD_NAMES:
        names += ["-o", "-name", name] if names else ["-name", name]
    return (["-mindepth", "1", "-maxdepth", str(gen.BUILD_DEPTH + 1), "-type", "d", "("] + names
            + [")", "-prune", "-printf", print_what, "-o", "-name", ".*", "-prune"])


# ---- timing -----------------------------------------------------------------------------


def timed(argv):
    """Wall seconds of one run."""
    started = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          check=False)
    wall = time.perf_counter() - started
    if done.returncode != 0:
        sys.exit("failed while timing (%d): %s" % (done.returncode, " ".join(argv)))
    return wall


def largest_memory(argv):
    """The largest resident memory (bytes) of one run, as GNU time reports it. Not taken by
    this process itself: a child forked from it would carry its size along."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1]) * 1024


def rounds(commands, count, warmup):
    """Every command once a round, the order turned by one each round."""
    names = list(commands)
    times = {name: [] for name in names}
    for r in range(warmup + count):
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            wall = timed(commands[name])
            if r >= warmup:
                times[name].append(wall)
        say("  round %d of %d%s" % (r + 1, warmup + count, " (warm-up)" if r < warmup else ""))
    memory = {}
    if os.path.exists("/usr/bin/time"):
        memory = {name: max(largest_memory(argv) for _ in range(3))
                  for name, argv in commands.items()}
    else:
        say("note: GNU time is not installed, memory is not measured")
    return {n: statistics.median(t) for n, t in times.items()}, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scale", choices=sorted(gen.SCALES), default="400k")
    parser.add_argument("--entries", type=int)
    parser.add_argument("--seed", type=int, default=16)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(),
                                                       "brimvale-home-bench"))
    parser.add_argument("--cpus", help="run every command with taskset -c CPUS")
    parser.add_argument("--workers", type=int, help="threads each of our walks lists folders on")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--markdown", help="append the table to this file")
    args = parser.parse_args()
    entries = args.entries or gen.SCALES[args.scale]

    say("== Building the release preset")
    subprocess.run(["cmake", "--preset", "release"], cwd=REPO, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release", "--target",
                    "brimvale-bench-engine", "brimvale-bench-scan", "brimvale-bench-fs"],
                   cwd=REPO, check=True, stdout=subprocess.DEVNULL)
    tools = {"engine": os.path.join(BUILD, "brimvale-bench-engine"),
             "scan": os.path.join(BUILD, "brimvale-bench-scan"),
             "fs": os.path.join(BUILD, "brimvale-bench-fs")}
    for peer in ("gdu", "ncdu", "fdfind"):
        if shutil.which(peer):
            tools[peer] = shutil.which(peer)
        else:
            say("note: %s is not installed and is left out" % peer)

    home = os.path.join(args.work, "home-%d-%d" % (entries, args.seed))
    manifest_path = home + ".manifest.json"
    if not os.path.exists(manifest_path):
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(args.work, exist_ok=True)
        say("== Generating %s" % home)
        subprocess.run([sys.executable, os.path.join(HERE, "gen-home.py"), home, "--entries",
                        str(entries), "--seed", str(args.seed)], check=True)
    try:
        with open(manifest_path, encoding="utf-8") as source:
            manifest = json.load(source)
        totals = manifest["totals"]
        say("home: %d entries (%d files, %d folders, %d links)" % (
            totals["entries"], totals["files"], totals["folders"], totals["links"]))

        checks = Checks(home, manifest, tools, args.workers)
        checks.full_scan()
        checks.ds_store()
        checks.sizes()
        checks.large_files()
        checks.build_folders()
        if checks.failed:
            sys.exit("the scans disagree with the manifest or with find: nothing timed")

        table = time_everything(args, tools, home, totals)
        if args.markdown:
            with open(args.markdown, "a", encoding="utf-8") as out:
                out.write(table)
    finally:
        if not args.keep:
            shutil.rmtree(home, ignore_errors=True)
            os.remove(manifest_path)


def time_everything(args, tools, home, totals):
    prefix = ["taskset", "-c", args.cpus] if args.cpus else []
    projects = os.path.join(home, "Projects")
    depth = str(gen.DS_STORE_DEPTH)
    cores = len(os.sched_getaffinity(0)) if not args.cpus else None
    build_peer = "find '%s' %s | xargs -0 du -sB1" % (projects, " ".join(
        "'%s'" % t for t in build_find_tests("%p\\0")))
    commands = {
        "ours full": [tools["engine"], "all", home, str(FULL_SCAN_THREADS)],
        "du": ["du", "-sB1", home],
        "ours ds": [tools["engine"], "dsstore", home],
        "find ds": ["find", home, "-maxdepth", depth, "-name", ".DS_Store", "-type", "f"],
        "ours size": [tools["fs"], "measure", home],
        "ours large": [tools["scan"], "large", home, home, str(LARGE_BYTES)],
        "find large": ["find", home, "-type", "f", "-size", "+%dc" % (LARGE_BYTES - 1)],
        "ours build": [tools["scan"], "projects", home, projects],
        "find+du build": ["bash", "-c", build_peer],
    }
    if "gdu" in tools:
        commands["gdu"] = [tools["gdu"], "-n", "-p", "-s", home]
    if "ncdu" in tools:
        commands["ncdu"] = [tools["ncdu"], "-0", "-o", "/dev/null", home]
    if "fdfind" in tools:
        commands["fdfind ds"] = [tools["fdfind"], "-H", "-I", "-d", depth, "-g", ".DS_Store",
                                 home]
    workers = ["--workers", str(args.workers)] if args.workers else []
    commands = {name: prefix + argv + (workers if name.startswith("ours") else [])
                for name, argv in commands.items()}

    say("== Timing: %d rounds after %d warm-up, every command once a round" % (args.rounds,
                                                                              args.warmup))
    medians, memory = rounds(commands, args.rounds, args.warmup)

    where = "taskset -c %s" % args.cpus if args.cpus else "%d cores" % cores
    if args.workers:
        where += ", our walks on %d thread%s" % (args.workers, "" if args.workers == 1 else "s")
    title = "%d entries (%d files, %d folders, %d links), %s, median of %d rounds" % (
        totals["entries"], totals["files"], totals["folders"], totals["links"], where,
        args.rounds)
    rows = [
        ("full scan, all categories, %d at once" % FULL_SCAN_THREADS, "ours full",
         [("du -sB1", "du", None), ("gdu" if args.cpus else "gdu (all cores)", "gdu", 0.6), ("ncdu", "ncdu", None)]),
        ('".DS_Store" search', "ours ds",
         [("find -maxdepth 12 -name .DS_Store -type f", "find ds", None),
          ("fdfind -H -I -d 12 -g .DS_Store", "fdfind ds", 0.8)]),
        ("allocated size of the home", "ours size", [("du -sB1", "du", None)]),
        ("large files (>= 20 MiB)", "ours large",
         [("find -type f -size +20971519c", "find large", None)]),
        ("build folders below ~/Projects", "ours build",
         [("find -prune + du -sB1", "find+du build", None)]),
    ]
    lines = ["", "### %s" % title, "",
             "| operation | ours | peer | peer's time | ours / peer | target |",
             "|---|---|---|---|---|---|"]
    for label, ours, peers in rows:
        for peer_label, peer, target in peers:
            if peer not in medians:
                continue
            ratio = medians[ours] / medians[peer]
            # The targets hold against the peers on every core.
            verdict = "" if target is None or args.cpus else "<= %.1f: %s" % (
                target, "met" if ratio <= target else "not met")
            lines.append("| %s | %.3f s | %s | %.3f s | %.2fx | %s |" % (
                label, medians[ours], peer_label, medians[peer], ratio, verdict))
    mib = 1024 * 1024
    if memory:
        memory_line = "Largest resident memory: ours full scan %.1f MiB (target <= 32 MiB at " \
                      "1M entries)" % (memory["ours full"] / mib)
        for name in ("du", "gdu", "ncdu", "ours ds", "fdfind ds"):
            if name in memory:
                memory_line += ", %s %.1f MiB" % (name, memory[name] / mib)
        lines += ["", memory_line + "."]
    lines.append("")
    table = "\n".join(lines) + "\n"
    say(table)
    return table


if __name__ == "__main__":
    main()
