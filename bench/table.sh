#!/bin/bash
# Runs every benchmark of a build and prints one table of their roads:
# time, floor, ratio, goal, met, not met or no goal. Exits non-zero when a benchmark
# (or one of its floors) failed.
set -u
bin=${1:-build}/bin
rows=$(mktemp)
logs=$(mktemp -d)
trap 'rm -rf "$rows" "$logs"' EXIT
status=0
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for exe in "$bin"/bench_*; do
    name=$(basename "$exe")
    echo "running $name" >&2
    if ! "$exe" --benchmark_color=false >"$logs/$name.log" 2>&1; then
        status=1
        printf '@road\t%s\t-\t-\t0\t0\tbenchmark failed\n' "$name" >>"$rows"
    fi
    grep -o '@road.*' "$logs/$name.log" >>"$rows"
done
echo "load: $(cat /proc/loadavg)"
awk -F'\t' '
    BEGIN { printf "%-58s %10s %10s %7s %14s  %s\n", "road", "time ms", "floor ms", "ratio", "goal", "result" }
    {
        ratio = ($3 != "-" && $4 != "-" && $4 > 0) ? sprintf("%.2f", $3 / $4) : "-"
        goal = ""
        if ($5 > 0) goal = sprintf("%.1fx", $5)
        if ($6 > 0) goal = goal (goal == "" ? "" : ", ") sprintf("%d ms", $6)
        floor = ($4 == "-" || $4 > 0) ? $4 : "-"
        printf "%-58s %10s %10s %7s %14s  %s\n", $2, $3, floor, ratio, goal, $7
    }' "$rows"
exit $status
