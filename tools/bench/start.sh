#!/usr/bin/env bash
# The cost of starting the program: a headless run on a fresh drive that
# passes the title screen, goes to the last entry of the main menu and ends
# there (key script "Space Up Enter").
#   tools/bench/start.sh [BUILD_DIR [RUNS]]     (defaults: build, 20)
# Prints the median, fastest and slowest wall time of the runs, then the peak
# memory (maximum resident set) of one run as /usr/bin/time -v reports it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
program=$build/shell/lomi
[ -x "$program" ] || { echo "$0: $program is missing (build the project first)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
"$root/tools/drivegen/populate-drive.sh" "$build/drive/varno" "$scratch/drive/varno"
printf 'Space Up Enter\n' > "$scratch/keys"
export LOMI_VIDEO=headless LOMI_DRIVE=$scratch/drive LOMI_KEYS=$scratch/keys
cd "$scratch"

"$program" > /dev/null  # a first run to warm the page cache
times=()
for ((i = 0; i < runs; ++i)); do
    start=$EPOCHREALTIME
    "$program" > /dev/null
    end=$EPOCHREALTIME
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", (e - s) * 1000 }')")
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
    { t[NR] = $1 }
    END {
        median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "start -> title -> menu -> exit, %d runs: median %.1f ms (fastest %.1f, slowest %.1f)\n", runs, median, t[1], t[NR]
    }'
/usr/bin/time -v "$program" 2>&1 > /dev/null | awk -F': ' '/Maximum resident set size/ {
    printf "peak memory: %.1f MiB (%d KiB)\n", $2 / 1024, $2 }'
