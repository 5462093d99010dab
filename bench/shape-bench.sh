#!/usr/bin/env bash
# Peak resident memory and time of the size measure and the full Clean scan on trees of awkward
# shapes, beside du -sB1 and gdu in the same run, with one worker and with the default workers:
#
#   chain   a 20,000-level chain of 10-byte names below ~/Library/Caches, a file every 100 levels
#   huge    one folder of 2,000,000 empty files
#   million one folder of 1,000,000 empty files (against gdu)
#   twelve  12 folders of 300,000 empty files side by side
#
#   bench/shape-bench.sh [--work DIR] [--runs N] [--only chain|huge|million|twelve] [--keep]
#
# The trees take about 6.6 million inodes and a few minutes to make; they go under --work
# (default /tmp) and are removed at the end unless --keep.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
work="${TMPDIR:-/tmp}/brimvale-shape-bench"
runs=3
only=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --work) work="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

cd "$repo"
cmake --preset release >/dev/null
cmake --build --preset release --target brimvale-bench-fs brimvale-bench-engine >/dev/null
bench="$repo/build/release/bench"
mkdir -p "$work"
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT

# make_files FOLDER COUNT
make_files() {
    python3 - "$1" "$2" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
fd = os.open(folder, os.O_RDONLY)
for i in range(count):
    os.close(os.open("file-%08d" % i, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
os.close(fd)
PY
}

make_chain() {
    python3 - "$1" <<'PY'
import os, sys
os.makedirs(sys.argv[1], exist_ok=True)
fd = os.open(sys.argv[1], os.O_RDONLY)
for level in range(20000):
    os.mkdir("abcdefghij", dir_fd=fd)
    below = os.open("abcdefghij", os.O_RDONLY, dir_fd=fd)
    if level % 100 == 0:
        f = os.open("file", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=below)
        os.write(f, b"x" * 5000)
        os.close(f)
    os.close(fd)
    fd = below
os.close(fd)
PY
}

# peak COMMAND...: "<median seconds> <largest resident KiB>" over the runs, after one warm run.
peak() {
    "$@" >/dev/null 2>&1 || true
    local times=() kib=0 out
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >/dev/null 2>&1 || true
        out=$(tail -1 "$work/time.txt")
        times+=("${out% *}")
        [ "${out#* }" -gt "$kib" ] && kib="${out#* }"
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v k="$kib" '{ a[NR] = $1 } END {
        printf "%.3f %d\n", a[int((NR + 1) / 2)], k }'
}

row() {
    local title="$1" peer="$2"; shift 2
    read -r t k <<<"$(peak "$@")"
    if [ -n "$peer" ]; then
        awk -v n="$title" -v t="$t" -v k="$k" -v p="$peer" \
            'BEGIN { printf "| %s | %.3f s | %.1f MiB | %.2fx |\n", n, t, k / 1024, t / p }'
    else
        awk -v n="$title" -v t="$t" -v k="$k" \
            'BEGIN { printf "| %s | %.3f s | %.1f MiB | |\n", n, t, k / 1024 }'
    fi
}

shape() {
    local name="$1" home="$work/$1/home" measured="$2"
    [ -z "$only" ] || [ "$only" = "$name" ] || return 0
    echo
    echo "### $name"
    echo
    echo "| command | time | peak memory | against the peer |"
    echo "|---|---|---|---|"
    read -r du_t du_k <<<"$(peak du -sB1 "$home")"
    awk -v t="$du_t" -v k="$du_k" 'BEGIN { printf "| du -sB1 (the peer) | %.3f s | %.1f MiB | |\n", t, k / 1024 }'
    if command -v gdu >/dev/null && [ "$name" = million ]; then
        read -r gdu_t gdu_k <<<"$(peak gdu -n -p -s "$home")"
        awk -v t="$gdu_t" -v k="$gdu_k" 'BEGIN { printf "| gdu (all cores) | %.3f s | %.1f MiB | |\n", t, k / 1024 }'
        row "size measure, default workers / gdu" "$gdu_t" "$bench/brimvale-bench-fs" measure "$measured"
    fi
    row "size measure, one worker" "$du_t" "$bench/brimvale-bench-fs" measure "$measured" --workers 1
    row "size measure, default workers" "$du_t" "$bench/brimvale-bench-fs" measure "$measured"
    row "full scan, one worker" "$du_t" "$bench/brimvale-bench-engine" all "$home" --workers 1
    row "full scan, default workers" "$du_t" "$bench/brimvale-bench-engine" all "$home"
}

caches() { echo "$work/$1/home/Library/Caches"; }
if [ -z "$only" ] || [ "$only" = chain ]; then
    [ -d "$(caches chain)/abcdefghij" ] || make_chain "$(caches chain)"
fi
if [ -z "$only" ] || [ "$only" = huge ]; then
    [ -d "$(caches huge)/huge" ] || make_files "$(caches huge)/huge" 2000000
fi
if [ -z "$only" ] || [ "$only" = million ]; then
    [ -d "$(caches million)/million" ] || make_files "$(caches million)/million" 1000000
fi
if [ -z "$only" ] || [ "$only" = twelve ]; then
    for i in $(seq 0 11); do
        [ -d "$(caches twelve)/w$i" ] || make_files "$(caches twelve)/w$i" 300000 &
    done
    wait
fi
sync
echo "Columns: median of $runs warm runs, the largest resident memory of any run, time against du -sB1 (or gdu where named)."
shape chain "$(caches chain)"
shape huge "$(caches huge)/huge"
shape million "$(caches million)/million"
shape twelve "$(caches twelve)"
