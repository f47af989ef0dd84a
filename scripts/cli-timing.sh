#!/usr/bin/env bash
# Prints how long `rovorad compute` of a 1999-electrode dipole-dipole line, levels 1-6, takes as a
# whole process, start to exit: the best and the median of 10 runs. A figure, not a check.
# Usage: scripts/cli-timing.sh PATH/TO/rovorad
set -euo pipefail
rovorad=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
times=()
for _ in $(seq 10); do
    start=$(date +%s%N)
    "$rovorad" compute --line 1999 --array dd --spacing 1:1-6 -o "$out/line.txt" >/dev/null
    times+=($(( ($(date +%s%N) - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
awk -v best="${sorted[0]}" -v median="${sorted[5]}" 'BEGIN { printf "rovorad compute, 1999-electrode dipole-dipole line, levels 1-6, whole process: best %.1f ms, median %.1f ms\n", best / 1000, median / 1000 }'
