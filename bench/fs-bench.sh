#!/usr/bin/env bash
# Times the cleaner's allocated-size measure against du, and its removal of a tree against
# rm -rf, on a generated tree of about 200,000 files in 20,000 folders. Builds the release
# preset first. Uses hyperfine when installed, else repeated runs and their medians.
#
#   bench/fs-bench.sh [--work DIR] [--runs N] [--remove-runs N] [--keep] [--small]
#                     [--no-hyperfine]
#
# --work: where the tree goes (its file system is what is measured); --keep: leave the
# generated tree there for the next run; --small: a tenth of the tree, to try the script.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
work="${TMPDIR:-/tmp}/brimvale-fs-bench"
runs=15
remove_runs=5
keep=0
tree_args=()
use_hyperfine=1
while [ $# -gt 0 ]; do
    case "$1" in
    --work) work="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --remove-runs) remove_runs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --small) tree_args=(--files 20000 --folders 2000); shift ;;
    --no-hyperfine) use_hyperfine=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

cd "$repo"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale-bench-fs >/dev/null
bench="$repo/build/release/bench/brimvale-bench-fs"

master="$work/tree"
copy="$work/copy"
mkdir -p "$work"
if [ ! -d "$master" ]; then
    echo "Generating $master ..."
    python3 "$here/gen-tree.py" "${tree_args[@]}" "$master"
    sync
fi
cleanup() {
    rm -rf "$copy"
    [ "$keep" -eq 1 ] || rm -rf "$master"
}
trap cleanup EXIT

echo "Checking the measure against find ..."
expected=$(find "$master" -type f -printf '%b\n' | awk '{ s += $1 } END { printf "%.0f\n", s * 512 }')
ours=$("$bench" measure "$master")
if [ "$ours" != "$expected" ]; then
    echo "MISMATCH: allocatedSize $ours, find $expected" >&2
    exit 1
fi
echo "allocatedSize = $ours bytes = find's regular-file blocks x 512"

prepare="rm -rf '$copy' && cp -a '$master' '$copy' && sync"

# shellcheck source=timing.sh
source "$here/timing.sh"

# Prints "du-median ours-median" for the measure, and "rm-median ours-median" for removal.
if [ "$use_hyperfine" -eq 1 ] && command -v hyperfine >/dev/null; then
    json="$work/measure.json"
    hyperfine --style basic --warmup 3 --runs "$runs" --export-json "$json" \
        "du -sB1 '$master'" "'$bench' measure '$master'"
    measure=$(hyperfine_medians "$json" | paste -sd' ')
    json="$work/remove.json"
    hyperfine --style basic --runs "$remove_runs" --prepare "$prepare" --export-json "$json" \
        "rm -rf '$copy'" "'$bench' remove '$copy'"
    removal=$(hyperfine_medians "$json" | paste -sd' ')
else
    echo "Without hyperfine: $runs runs each (removal $remove_runs), medians"
    measure="$(median_of "$runs" "du -sB1 '$master'") $(median_of "$runs" "'$bench' measure '$master'")"
    removal="$(median_of "$remove_runs" "rm -rf '$copy'" "$prepare") $(median_of "$remove_runs" "'$bench' remove '$copy'" "$prepare")"
fi

read -r du_time measure_time <<<"$measure"
read -r rm_time remove_time <<<"$removal"
awk -v d="$du_time" -v m="$measure_time" -v r="$rm_time" -v o="$remove_time" 'BEGIN {
    printf "measure: du -sB1 %.3f s, allocatedSize %.3f s, ratio %.2f (target <= 1.10)\n", d, m, m / d
    printf "removal: rm -rf %.3f s, removeItem %.3f s, ratio %.2f (target <= 1.20)\n", r, o, o / r
}'
