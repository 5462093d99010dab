# Sourced by the benchmark scripts: medians of warm runs, with hyperfine when installed.

# median_of COUNT COMMAND [BEFORE] prints the median wall time in seconds of COUNT runs of the
# shell command COMMAND. BEFORE, when given, runs untimed before each run; without it one
# untimed run first warms the caches.
median_of() {
    local count="$1" command="$2" before="${3:-}" times=() start end
    [ -n "$before" ] || bash -c "$command" >/dev/null 2>&1
    for ((i = 0; i < count; i++)); do
        [ -z "$before" ] || bash -c "$before"
        start=$(date +%s%N)
        bash -c "$command" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($((end - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END {
        m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f\n", m / 1e9 }'
}

# hyperfine_medians JSON prints the median of each command of hyperfine's exported JSON, one a
# line, in the order they were run.
hyperfine_medians() {
    python3 -c 'import json,sys; [print(r["median"]) for r in json.load(open(sys.argv[1]))["results"]]' "$1"
}

# time_commands OUT RUNS [HYPERFINE_OPTION...] -- COMMAND... fills the array `medians` with the
# median wall time in seconds of each COMMAND over RUNS warm runs: by hyperfine (3 warm-up runs,
# the given options, its report and JSON in the folder OUT) when it is installed, else by
# median_of.
time_commands() {
    local out="$1" runs="$2" options=() command
    shift 2
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    shift
    medians=()
    if command -v hyperfine >/dev/null; then
        hyperfine --style basic --warmup 3 --runs "$runs" "${options[@]}" \
            --export-json "$out/times.json" "$@" >"$out/hyperfine.txt"
        mapfile -t medians < <(hyperfine_medians "$out/times.json")
    else
        echo "hyperfine not found: $runs runs each, medians"
        for command in "$@"; do
            medians+=("$(median_of "$runs" "$command")")
        done
    fi
}
