#!/usr/bin/env bash
# Runs one table of rovorad jobs, every verb, output format and separator, with the Linux build
# and with the Windows build under wine, each job in a fresh folder holding the same input files,
# and fails unless both give the same exit code, the same standard output and the same files,
# byte for byte, and the same standard error (there Windows ends lines with CR LF, as its
# console programs do).
# Usage: scripts/windows-jobs.sh LINUX_ROVORAD WINDOWS_ROVORAD_EXE SCRATCH_FOLDER
# (wine as set up by scripts/windows.sh: WINEPREFIX and WINEDEBUG in the environment)
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
scratch=$3
mkdir -p "$scratch/inputs"

# Inputs made once by the Linux build: a sequence file, its exports and an electrode table.
(
    cd "$scratch/inputs"
    "$linux" compute --line 32:2 --array dd --spacing 1:1-6 --array w --spacing 1:1-4 \
        -o survey.txt >/dev/null
    "$linux" convert survey.txt -o survey.ohm --format pygimli >/dev/null
    "$linux" convert survey.txt -o survey.csv --format csv >/dev/null
    printf 'n,x,y,z\r\n1,0,0,0\r\n2,1.5,0,0.25\r\n3,3,0,0.5\r\n4,4.5,0,0.5\r\n5,6,0,0.75\r\n6,7.5,0,1\r\n7,9,0,1\r\n8,10.5,0,1.25\r\n' \
        >table.csv
    printf '#,X,Y,Z\r\n1,0,0,0\r\n2,1,0,x\r\n' >broken.txt
)

# name | arguments (words split at blanks; file names relative to the job's folder)
jobs=$(cat <<'TABLE'
version | --version
help | help
usage-error | compute --line 5 --array nope
compute-comma | compute --line 48 --spacing 1:1-6 -o dd.txt
compute-space | compute --line 24:0.5 --array w --spacing 1:1-5 --separator space -o w.txt
compute-tab-electrodes | compute --grid 6,4:1,2 --array sr --spacing 1:1-3 --separator tab --sections electrodes -o grid.txt
compute-quadripoles-json | compute --line 30 --array pdf --spacing 1:1-4 --sections quadripoles --json -o pd.txt
compute-boreholes | compute --boreholes 2,10:5,1 --borehole --array dde --spacing 1:1-3 --channels 8 -o bh.txt
compute-table | compute --electrodes table.csv --array dd --spacing 1:1-3 --reciprocals -o table.txt
compute-max-k-ws | compute --line 40 --array ws --spacing 1:1-8 --max-k 2000 --no-optimize -o k.txt
compute-pygimli | compute --line 24 --spacing 1:1-4 --format pygimli -o line.ohm
compute-r2 | compute --line 24 --array pp --spacing 1:1-4 --format r2 --remote -100,0 -o line.dat
compute-r3t | compute --grid 5,5 --array dd --spacing 1:1-2 --format r3t -o grid.dat
compute-csv | compute --line 20 --array w --spacing 1:1-3 --format csv -o line.csv
compute-unicode-name | compute --line 16 --spacing 1:1-3 -o 測線.txt
convert-native-space | convert survey.ohm -o back.txt --format native --separator space
convert-tab | convert survey.csv -o back-tab.txt --format native --separator tab
convert-r2 | convert survey.txt -o survey.dat --format r2
schedule-json | schedule survey.csv --channels 8 --json -o scheduled.txt
schedule-pygimli | schedule survey.txt --channels 4 --format pygimli -o scheduled.ohm
stats | stats survey.txt --channels 4
stats-json | stats survey.txt --channels 10 --json
positions | positions survey.txt
positions-csv | positions survey.txt --csv --surface
missing-file | stats none.txt
broken-file | compute --electrodes broken.txt -o never.txt
missing-folder | compute --line 12 -o no-such-folder/out.txt
TABLE
)

failures=0
count=0
while IFS='|' read -r name args; do
    name=$(echo $name)
    read -r -a words <<<"$args"
    count=$((count + 1))
    for side in linux windows; do
        folder=$scratch/$name/$side
        rm -rf "$folder"
        mkdir -p "$folder"
        cp "$scratch"/inputs/* "$folder/"
        set +e
        if [ $side = linux ]; then
            (cd "$folder" && "$linux" "${words[@]}" >"$scratch/$name/$side.out" 2>"$scratch/$name/$side.err")
        else
            (cd "$folder" && wine "$windows" "${words[@]}" >"$scratch/$name/$side.out" 2>"$scratch/$name/$side.err")
        fi
        echo $? >"$scratch/$name/$side.status"
        set -e
    done
    same=yes
    tr -d '\r' <"$scratch/$name/windows.err" >"$scratch/$name/windows.err-lines"
    tr -d '\r' <"$scratch/$name/linux.err" >"$scratch/$name/linux.err-lines"
    for part in status out err-lines; do
        cmp -s "$scratch/$name/linux.$part" "$scratch/$name/windows.$part" || {
            same=no
            echo "$name: the $part differs"
            diff <(od -c "$scratch/$name/linux.$part") <(od -c "$scratch/$name/windows.$part") | head -n 8 || true
        }
    done
    diff -r "$scratch/$name/linux" "$scratch/$name/windows" >/dev/null || {
        same=no
        echo "$name: the files differ"
        diff -rq "$scratch/$name/linux" "$scratch/$name/windows" | head -n 8 || true
    }
    files=$(cd "$scratch/$name/linux" && ls | grep -v -x -F -f <(ls "$scratch/inputs") | tr '\n' ' ' || true)
    printf '%-26s exit %s  %s  %s\n' "$name" "$(cat "$scratch/$name/linux.status")" \
        "$([ $same = yes ] && echo same || echo DIFFERENT)" "${files:-(no file)}"
    [ $same = yes ] || failures=$((failures + 1))
done <<<"$jobs"
echo "$((count - failures)) passed, $failures failed"
[ $failures -eq 0 ]
