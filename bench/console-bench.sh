#!/usr/bin/env bash
# Peak resident memory and time of the console cleaner (brimvale-clean cache, dry run and real
# run) on two trees below ~/Library/Caches of a temporary home: a chain of nested folders with
# 10-byte names (20,000 by default) and one folder of many empty files (2,000,000 by
# default). The real run on the chain is timed against rm -rf of an identical chain in the same
# rounds (alternating, medians). Each run is made over the file manager's parallel walk (what
# brimvale-clean does) and over the depth-first reference walk, which tells the cleaner's own
# memory from its walk's. Builds the release preset first; everything made is deleted after.
#
#   bench/console-bench.sh [--work DIR] [--depth N] [--entries N] [--runs N]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
work="${TMPDIR:-/tmp}/brimvale-console-bench"
depth=20000
entries=2000000
runs=3
while [ $# -gt 0 ]; do
    case "$1" in
    --work) work="$2"; shift 2 ;;
    --depth) depth="$2"; shift 2 ;;
    --entries) entries="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

cd "$repo"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale-clean brimvale-bench-clean >/dev/null
clean="$repo/build/release/src/cli/brimvale-clean"
bench="$repo/build/release/bench/brimvale-bench-clean"

home="$work/home"
theirs="$work/theirs"
case "$work" in
*' '*) echo "the work folder must not contain blanks" >&2; exit 2 ;;
esac
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

make_chain() {
    rm -rf "$home" "$theirs"
    python3 - "$depth" "$home/Library/Caches/chain" "$theirs/chain" <<'PY'
import os, sys
depth = int(sys.argv[1])
for top in sys.argv[2:]:
    os.makedirs(top)
    fd = os.open(top, os.O_RDONLY)
    for i in range(depth):
        name = "d%09d" % i
        os.mkdir(name, dir_fd=fd)
        below = os.open(name, os.O_RDONLY, dir_fd=fd)
        os.close(fd)
        fd = below
    leaf = os.open("leaf", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(leaf, b"x" * 10000)
    os.close(leaf)
    os.close(fd)
PY
    sync
}
make_wide() {
    rm -rf "$home" "$theirs"
    python3 - "$entries" "$home/Library/Caches/wide" <<'PY'
import os, sys
count, top = int(sys.argv[1]), sys.argv[2]
os.makedirs(top)
fd = os.open(top, os.O_RDONLY)
for i in range(count):
    os.close(os.open("f%011d" % i, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
os.close(fd)
PY
    sync
}

# Prints "peak-KiB wall-s cpu-s" of a command.
measured() {
    /usr/bin/time -o "$work/time.txt" -f '%M %e %U %S' "$@" >/dev/null 2>&1 || true
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time.txt"
}
# The cleaner's command line as brimvale-clean runs it, or over the depth-first walk.
cleaner() {
    if [ "$1" = parallel ]; then
        echo "env HOME=$home XDG_DATA_HOME= $clean"
    else
        echo "env HOME=$home XDG_DATA_HOME= $bench depth-first"
    fi
}
median() {
    printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END {
        m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.3f\n", m }'
}

echo "| tree | walk | run | peak memory | per entry | wall time | processor time |"
echo "|---|---|---|---|---|---|---|"
row() {
    local tree="$1" walk="$2" run="$3" count="$4" peak wall cpu
    read -r peak wall cpu <<<"$5"
    awk -v t="$tree" -v w="$walk" -v r="$run" -v n="$count" -v p="$peak" -v e="$wall" -v c="$cpu" 'BEGIN {
        printf "| %s | %s | %s | %.1f MiB | %.0f B | %.2f s | %.2f s |\n", t, w, r, p / 1024, p * 1024 / n, e, c }'
}
declare -a ours_walls rm_walls
for walk in parallel depth-first; do
    make_chain
    # The dry run of the depth-first reference walk opens each folder it measures from the
    # home folder again, which a chain makes quadratic: only the real run is made there.
    if [ "$walk" = parallel ]; then
        row "chain of $depth" "$walk" "dry run" $((depth + 2)) "$(measured $(cleaner "$walk") --dry-run cache)"
    fi
    row "chain of $depth" "$walk" "real run" $((depth + 2)) "$(measured $(cleaner "$walk") cache)"
    make_wide
    row "folder of $entries" "$walk" "dry run" $((entries + 1)) "$(measured $(cleaner "$walk") --dry-run cache)"
    row "folder of $entries" "$walk" "real run" $((entries + 1)) "$(measured $(cleaner "$walk") cache)"
done

echo
echo "Chain of $depth: removal against rm -rf, $runs rounds, alternating"
ours_walls=()
rm_walls=()
for ((i = 0; i < runs; i++)); do
    make_chain
    for side in $( ((i % 2)) && echo "rm ours" || echo "ours rm"); do
        if [ "$side" = ours ]; then
            read -r _ wall _ <<<"$(measured $(cleaner parallel) cache)"
            ours_walls+=("$wall")
        else
            read -r _ wall _ <<<"$(measured rm -rf "$theirs/chain")"
            rm_walls+=("$wall")
        fi
        sync
    done
done
r=$(median "${rm_walls[@]}")
o=$(median "${ours_walls[@]}")
awk -v r="$r" -v o="$o" 'BEGIN { printf "rm -rf %.3f s, brimvale-clean %.3f s, ratio %.2f (target <= 1.20)\n", r, o, o / r }'
