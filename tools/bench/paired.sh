#!/usr/bin/env bash
# Two builds of one command, run in turns so that both see the same load:
#   tools/bench/paired.sh RUNS INPUT OLD_PROGRAM NEW_PROGRAM [ARGUMENTS...]
# runs `PROGRAM ARGUMENTS < INPUT > /dev/null` RUNS times for each program,
# old and new alternating, and prints for each the median and the range of
# the wall time, of the CPU time (user and system) and of the peak memory
# (maximum resident set), as /usr/bin/time measures them. INPUT may be
# /dev/null. The exit status of the runs is not looked at.
set -euo pipefail
[ $# -ge 4 ] || { sed -n '2,8s/^# \{0,1\}//p' "$0" >&2; exit 2; }
runs=$1 input=$2 old=$3 new=$4
shift 4
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }
for program in "$old" "$new"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
for ((i = 0; i < runs; ++i)); do
    for which in old new; do
        program=$old
        [ "$which" = new ] && program=$new
        /usr/bin/time -a -o "$scratch/$which" -f '%e %U %S %M' "$program" "$@" < "$input" > /dev/null 2> /dev/null || true
    done
done
for which in old new; do
    grep "^[0-9]" "$scratch/$which" | awk -v name="$which" '
        { wall[NR] = $1; cpu[NR] = $2 + $3; memory[NR] = $4 }
        function median(a, n,   i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        function range(a, n) { return sprintf("%s-%s", a[1], a[n]) }
        END {
            w = median(wall, NR); wr = range(wall, NR)
            c = median(cpu, NR); cr = range(cpu, NR)
            m = median(memory, NR); mr = range(memory, NR)
            printf "%s: wall %.3f s (%s), cpu %.3f s (%s), peak %d kB (%s), %d runs\n", name, w, wr, c, cr, m, mr, NR
        }'
done
