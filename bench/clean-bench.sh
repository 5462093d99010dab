#!/usr/bin/env bash
# Times the console cleaner's real run (cache, logs and trash) against rm -rf of the same
# folders, twice: on the caches, logs and Trash of a generated home (bench/gen-home.py, with
# what the block list keeps taken out, so both remove the same items) and on a chain of
# 5,000 nested folders in the caches folder. Every round removes fresh, identical copies,
# ours and rm's in alternating order, and the medians are compared. Checks first that the
# cleaner removes everything rm removes. Builds the release preset first. Warm runs only.
#
#   bench/clean-bench.sh [--work DIR] [--generator FILE] [--entries N] [--depth N] [--runs N] [--keep]
#
# --entries is the generator's (120,000 by default: about 17,000 items in the three folders);
# --keep leaves the generated master home for the next run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
generator="$here/gen-home.py"
work="${TMPDIR:-/tmp}/brimvale-clean-bench"
entries=120000
depth=5000
runs=9
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --work) work="$2"; shift 2 ;;
    --generator) generator="$2"; shift 2 ;;
    --entries) entries="$2"; shift 2 ;;
    --depth) depth="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
if [ ! -f "$generator" ]; then
    echo "no home generator at $generator (pass --generator FILE)" >&2
    exit 2
fi
case "$work" in
*' '*) echo "the work folder must not contain blanks" >&2; exit 2 ;;
esac

cd "$repo"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale-clean >/dev/null
clean="$repo/build/release/src/cli/brimvale-clean"

master="$work/master-$entries/home"
mkdir -p "$work"
if [ ! -d "$master" ]; then
    echo "Generating $master ..."
    mkdir -p "$(dirname "$master")"
    python3 "$generator" "$master" --entries "$entries" --quiet
    # What the block list keeps would make the two runs remove different things.
    python3 - "$master" <<'PY'
import os, shutil, sys
home = sys.argv[1]
words = ("Xcode", "Docker", "iCloud", "Caches/com.apple.Safari")
for area in ("Library/Caches", "Library/Logs", ".local/share/Trash"):
    for folder, dirs, files in os.walk(os.path.join(home, area)):
        for name in dirs + files:
            path = os.path.join(folder, name)
            if any(word in path for word in words):
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                else:
                    os.unlink(path)
PY
    sync
fi
ours="$work/ours"
theirs="$work/theirs"
cleanup() {
    rm -rf "$ours" "$theirs"
    [ "$keep" -eq 1 ] || rm -rf "$(dirname "$master")"
}
trap cleanup EXIT

# What rm -rf removes for the three targets: the caches' and logs' contents and the Trash.
targets() {
    echo "$1/Library/Caches $1/Library/Logs $1/.local/share/Trash/files $1/.local/share/Trash/info"
}
# Only the three folders are copied: nothing else of a home is touched.
copy_home() {
    rm -rf "$ours" "$theirs"
    local copy area
    for copy in "$ours" "$theirs"; do
        for area in Library/Caches Library/Logs .local/share/Trash; do
            mkdir -p "$copy/$(dirname "$area")"
            cp -a "$master/$area" "$copy/$area"
        done
    done
}
# A chain of $depth folders with one file at its bottom, built relative to descriptors (its
# path outgrows PATH_MAX), below the caches folder of both homes.
make_chains() {
    rm -rf "$ours" "$theirs"
    python3 - "$depth" "$ours/Library/Caches/chain" "$theirs/Library/Caches/chain" <<'PY'
import os, sys
depth = int(sys.argv[1])
for top in sys.argv[2:]:
    os.makedirs(top)
    fd = os.open(top, os.O_RDONLY)
    for _ in range(depth):
        os.mkdir("d", dir_fd=fd)
        below = os.open("d", os.O_RDONLY, dir_fd=fd)
        os.close(fd)
        fd = below
    leaf = os.open("leaf", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(leaf, b"x" * 10000)
    os.close(leaf)
    os.close(fd)
PY
}
run_ours() { HOME="$ours" XDG_DATA_HOME= "$clean" cache logs trash >/dev/null 2>"$work/ours.err"; }
run_rm() { rm -rf $(targets "$theirs"); }

# Prints the wall time and the processor time (user and system) of the function $1, in
# seconds. The processor time shows the work done; the wall time also waits for the disk.
timed() {
    local TIMEFORMAT='%R %U %S' report
    report=$({ time "$1" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$report"
}
median() {
    printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END {
        m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f\n", m }'
}
# Runs $runs rounds of fresh copies made by $1, ours and rm in alternating order, and prints
# the medians "rm-wall ours-wall rm-cpu ours-cpu".
rounds() {
    local prepare="$1" ours_wall=() rm_wall=() ours_cpu=() rm_cpu=() i wall cpu
    for ((i = 0; i < runs; i++)); do
        "$prepare"
        sync
        for side in $( ((i % 2)) && echo "rm ours" || echo "ours rm"); do
            read -r wall cpu <<<"$(timed "run_$side")"
            if [ "$side" = ours ]; then
                ours_wall+=("$wall")
                ours_cpu+=("$cpu")
            else
                rm_wall+=("$wall")
                rm_cpu+=("$cpu")
            fi
        done
    done
    echo "$(median "${rm_wall[@]}") $(median "${ours_wall[@]}") $(median "${rm_cpu[@]}") $(median "${ours_cpu[@]}")"
}

echo "== Checking that the cleaner removes what rm removes"
copy_home
items=$(cd "$ours" && find Library/Caches Library/Logs .local/share/Trash/files .local/share/Trash/info -mindepth 1 | wc -l)
run_ours
left=$(cd "$ours" && find Library/Caches Library/Logs .local/share/Trash/files .local/share/Trash/info -mindepth 1 | wc -l)
if [ "$left" -ne 0 ] || [ -s "$work/ours.err" ]; then
    echo "MISMATCH: the cleaner left $left of $items items" >&2
    cat "$work/ours.err" >&2
    exit 1
fi
echo "the cleaner removes all $items items of the three folders"

echo "== Generated home ($entries entries), $runs rounds"
read -r rm_home ours_home rm_home_cpu ours_home_cpu <<<"$(rounds copy_home)"
echo "== Chain of $depth folders, $runs rounds"
read -r rm_chain ours_chain rm_chain_cpu ours_chain_cpu <<<"$(rounds make_chains)"

echo "== Medians (wall time; processor time in brackets)"
report() {
    awk -v label="$1" -v r="$2" -v o="$3" -v rc="$4" -v oc="$5" 'BEGIN {
        printf "%-6s rm -rf %.3f s [%.3f s], brimvale-clean %.3f s [%.3f s], ratio %.2f [%.2f] (target <= 1.20)\n",
            label, r, rc, o, oc, o / r, oc / rc
    }'
}
report home: "$rm_home" "$ours_home" "$rm_home_cpu" "$ours_home_cpu"
report chain: "$rm_chain" "$ours_chain" "$rm_chain_cpu" "$ours_chain_cpu"
echo "(chain: $depth levels)"
