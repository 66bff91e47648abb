#!/usr/bin/env bash
# Counts the instructions of one timed call of the read-back and generation hot paths with callgrind,
# which is repeatable whatever else the machine is doing (Google Benchmark's own iteration count leaves
# out its first rounds, so dividing by it misleads). Usage: bench/callgrind_per_call.sh <build-bench>
# Prints "<benchmark> calls=<n> per_call=<instructions>" for SQLToRowsInactive/1000 and BuildAndGetSQL/1000.
set -eu
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# measure <name> <program> <benchmark> <function whose calls are counted> [more functions collected]
measure() {
    local name=$1 program=$2 filter=$3 counted=$4
    shift 4
    local collect=(--toggle-collect="$counted(*")
    for f in "$@"; do collect+=(--toggle-collect="$f(*"); done
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/$name.cg" "${collect[@]}" \
        "$build/bench/$program" --benchmark_filter="$filter\$" --benchmark_min_time=0.01 >/dev/null 2>&1
    local total calls
    total=$(callgrind_annotate "$out/$name.cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}')
    calls=$(callgrind_annotate --tree=caller --inclusive=yes "$out/$name.cg" | awk -v fn="$counted(" '
        /^$/ {n = 0; next}
        {b[n++] = $0}
        index($0, "*  ") && index($0, fn) {
            for (k = 0; k < n - 1; k++)
                if (match(b[k], /\(([0-9,]+)x\)/)) { x = substr(b[k], RSTART + 1, RLENGTH - 3); gsub(",", "", x); s += x }
            print s; exit
        }')
    echo "$filter calls=$calls per_call=$((total / calls))"
}

measure read sqlreading_bench SQLToRowsInactive/1000 TZQueryPanel::LoadFromSQL
measure build query_bench BuildAndGetSQL/1000 TQueryResult::BuildQuery TQueryResult::GetSQL
