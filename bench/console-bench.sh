#!/usr/bin/env bash
# Peak resident memory and time of the console cleaner (brimvale-clean cache, dry run and real
# run) on two trees below ~/Library/Caches of a temporary home: a chain of nested folders with
# 10-byte names (20,000 by default) and one folder of many empty files (2,000,000 by
# default). The real run on the chain is timed against rm -rf of an identical chain in the same
# rounds (alternating, medians). Each run is made over the file manager's parallel walk (what
# brimvale-clean does) and over the depth-first reference walk, which tells the cleaner's own
# memory from its walk's. Builds the release preset first; everything made is deleted after.
#
#   bench/console-bench.sh [--work DIR] [--depth N] [--entries N] [--runs N] [--chain-only]
#
# --chain-only: only the timed rounds on the chain.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
work="${TMPDIR:-/tmp}/brimvale-console-bench"
depth=20000
entries=2000000
runs=3
tables=1
while [ $# -gt 0 ]; do
    case "$1" in
    --work) work="$2"; shift 2 ;;
    --depth) depth="$2"; shift 2 ;;
    --entries) entries="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --chain-only) tables=0; shift ;;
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
    rm -rf "$home" "$theirs" "$work/spare"
    local tops=("$home/Library/Caches/chain" "$theirs/chain")
    [ "${extra_chain:-0}" -eq 0 ] || tops+=("$work/spare/chain")
    python3 - "$depth" "${tops[@]}" <<'PY'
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

row() {
    local tree="$1" walk="$2" run="$3" count="$4" peak wall cpu
    read -r peak wall cpu <<<"$5"
    awk -v t="$tree" -v w="$walk" -v r="$run" -v n="$count" -v p="$peak" -v e="$wall" -v c="$cpu" 'BEGIN {
        printf "| %s | %s | %s | %.1f MiB | %.0f B | %.2f s | %.2f s |\n", t, w, r, p / 1024, p * 1024 / n, e, c }'
}
[ "$tables" -eq 0 ] || echo "| tree | walk | run | peak memory | per entry | wall time | processor time |"
[ "$tables" -eq 0 ] || echo "|---|---|---|---|---|---|---|"
for walk in parallel depth-first; do
    [ "$tables" -eq 1 ] || break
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
echo "Chain of $depth: removal against rm -rf, $runs rounds, alternating (wall time; processor time in brackets)"
declare -a ours_wall ours_cpu first_wall first_cpu rm_wall rm_cpu
for ((i = 0; i < runs; i++)); do
    # The same chain again, in a home of its own, for the reference walk's run.
    extra_chain=1 make_chain
    for side in $( ((i % 2)) && echo "rm first ours" || echo "ours first rm"); do
        case "$side" in
        ours) read -r _ wall cpu <<<"$(measured $(cleaner parallel) cache)"
              ours_wall+=("$wall"); ours_cpu+=("$cpu") ;;
        first) rm -rf "$work/home2"
               mkdir -p "$work/home2/Library/Caches"
               mv "$work/spare/chain" "$work/home2/Library/Caches/chain"
               read -r _ wall cpu <<<"$(measured env HOME="$work/home2" XDG_DATA_HOME= "$bench" depth-first cache)"
               first_wall+=("$wall"); first_cpu+=("$cpu") ;;
        rm) read -r _ wall cpu <<<"$(measured rm -rf "$theirs/chain")"
            rm_wall+=("$wall"); rm_cpu+=("$cpu") ;;
        esac
        sync
    done
done
r=$(median "${rm_wall[@]}"); rc=$(median "${rm_cpu[@]}")
o=$(median "${ours_wall[@]}"); oc=$(median "${ours_cpu[@]}")
f=$(median "${first_wall[@]}"); fc=$(median "${first_cpu[@]}")
awk -v r="$r" -v rc="$rc" -v o="$o" -v oc="$oc" -v f="$f" -v fc="$fc" 'BEGIN {
    printf "rm -rf %.3f s [%.3f s]\n", r, rc
    printf "brimvale-clean (parallel walk) %.3f s [%.3f s], ratio %.2f [%.2f] (target <= 1.20)\n", o, oc, o / r, oc / rc
    printf "cleaner over the depth-first walk %.3f s [%.3f s], ratio %.2f [%.2f]\n", f, fc, f / r, fc / rc
}'
