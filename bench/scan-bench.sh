#!/usr/bin/env bash
# Times the large-file scanner against find, and the build-folder scanner against find plus
# du, on a generated home-like tree (about 300,000 files; shared generator). Checks that both
# sides find the same things before timing. Builds the release preset first. Uses hyperfine
# when installed, else repeated runs and their medians. Warm runs only.
#
#   bench/scan-bench.sh [--work DIR] [--generator FILE] [--runs N] [--scale S] [--min-bytes N] [--keep]
#
# --keep leaves the generated tree (about 12 GB at the default scale) for the next run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
generator="$repo/../shared/bench/gen-home.py"
work="${TMPDIR:-/tmp}/brimvale-scan-bench"
runs=10
scale=default
min_bytes=10000000
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --work) work="$2"; shift 2 ;;
    --generator) generator="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --min-bytes) min_bytes="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

if [ ! -f "$generator" ]; then
    echo "no home generator at $generator (pass --generator FILE)" >&2
    exit 2
fi

cd "$repo"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale-bench-scan >/dev/null
bench="$repo/build/release/bench/brimvale-bench-scan"

home="$work/home-$scale"
projects="$home/Projects"
mkdir -p "$work"
if [ ! -d "$home" ]; then
    echo "Generating $home ..."
    python3 "$generator" "$home" --scale "$scale" --quiet
    sync
fi
[ "$keep" -eq 1 ] || trap 'rm -rf "$home" "$home.manifest.json"' EXIT
out="$work/out"
mkdir -p "$out"

# The safety policy's refusals as find tests, so that find walks what the scanner walks.
# shellcheck source=policy-prunes.sh
source "$here/policy-prunes.sh"
policy_prunes "$home"
quoted_prune="$(printf "%q " "${prune[@]}")"

echo "== Large files of at least $min_bytes allocated bytes below $home"
"$bench" large "$home" "$home" "$min_bytes" 2>"$out/large.warnings" | sort >"$out/large.ours"
find "$home" \( "${prune[@]}" \) -prune -o -type f -printf '%b %p\n' \
    | awk -v t="$min_bytes" '{ b = $1 * 512; if (b >= t) { $1 = b; print } }' | sort >"$out/large.blocks"
if ! cmp -s "$out/large.ours" "$out/large.blocks"; then
    echo "MISMATCH between the scanner and find's allocated blocks:" >&2
    diff "$out/large.ours" "$out/large.blocks" >&2 || true
    exit 1
fi
echo "same $(wc -l <"$out/large.ours") files as find -printf '%b' (allocated blocks x 512 >= $min_bytes)"
# The timed find tests the apparent size, which matches here only because nothing is sparse.
find "$home" \( "${prune[@]}" \) -prune -o -type f -size "+$((min_bytes - 1))c" -print | sort >"$out/large.find"
cut -d' ' -f2- "$out/large.ours" | sort >"$out/large.paths"
if cmp -s "$out/large.paths" "$out/large.find"; then
    echo "same list as find -size +$((min_bytes - 1))c with the policy's prunes"
else
    echo "note: find -size (apparent size) lists other files than the allocated-size scan:"
    diff "$out/large.paths" "$out/large.find" || true
fi

echo "== node_modules below $projects"
"$bench" projects "$home" "$projects" node_modules | awk '{ print $2, $1 }' | sort >"$out/projects.ours"
# What the scanner is asked for: real folders down to seven levels, hidden folders not
# entered, a match neither entered nor reported when it holds no allocated bytes.
find "$projects" -mindepth 1 -maxdepth 7 \( -name node_modules -type d -prune -print \) -o \( -name '.*' -prune \) \
    | python3 -c '
import os, sys
for line in sys.stdin:
    top = line.rstrip("\n")
    total = 0
    for folder, dirs, files in os.walk(top):
        for name in files:
            st = os.lstat(os.path.join(folder, name))
            if (st.st_mode & 0o170000) == 0o100000:
                total += st.st_blocks * 512
    if total > 0:
        print(top, total)' | sort >"$out/projects.find"
if ! cmp -s "$out/projects.ours" "$out/projects.find"; then
    echo "MISMATCH between the scanner and find:" >&2
    diff "$out/projects.ours" "$out/projects.find" >&2 || true
    exit 1
fi
echo "same $(wc -l <"$out/projects.ours") folders and sizes (regular files' allocated bytes) as find"

large_ours="'$bench' large '$home' '$home' $min_bytes"
large_find="find '$home' -type f -size +$((min_bytes - 1))c"
large_pruned="find '$home' \\( $quoted_prune \\) -prune -o -type f -size +$((min_bytes - 1))c -print"
projects_ours="'$bench' projects '$home' '$projects' node_modules"
projects_find="find '$projects' -name node_modules -prune -print0 | xargs -0 du -sB1"
projects_same="find '$projects' -mindepth 1 -maxdepth 7 \\( -name node_modules -type d -prune -print0 \\) -o \\( -name '.*' -prune \\) | xargs -0 du -sB1"
commands=("$large_ours" "$large_find" "$large_pruned" "$projects_ours" "$projects_find" "$projects_same")
labels=("LargeFileScanner::scan" "find -type f -size" "find -size with the policy's prunes"
    "ProjectScanner (node_modules)" "find -name node_modules -prune + du -sB1" "find with the same limits + du -sB1")

# shellcheck source=timing.sh
source "$here/timing.sh"
time_commands "$out" "$runs" -- "${commands[@]}"

echo "== Medians of $runs warm runs"
for i in "${!commands[@]}"; do
    printf '%-45s %8.3f s\n' "${labels[$i]}" "${medians[$i]}"
done
awk -v o="${medians[0]}" -v f="${medians[1]}" -v p="${medians[2]}" \
    -v po="${medians[3]}" -v pf="${medians[4]}" -v ps="${medians[5]}" 'BEGIN {
    printf "large files:   %.2f x find -size, %.2f x find with the same prunes (target <= 1.0)\n", o / f, o / p
    printf "build folders: %.2f x find + du, %.2f x find with the same limits + du (target <= 1.0)\n", po / pf, po / ps
}'
