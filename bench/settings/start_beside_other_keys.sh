#!/usr/bin/env bash
# The saver's start (from `orrin /s` until its window is mapped) with Orrin's
# key alone in the settings file, and beside 20,000 other keys, under a
# private Xvfb. Given a second program (an older build), times it the same
# way in the same run, so the figures before and after compare.
#
#   bench/settings/start_beside_other_keys.sh path/to/orrin [path/to/older/orrin] [runs=5] [keys=20000]
#
# Prints the median milliseconds of each and the ratio of "beside" to "alone";
# the target is a ratio within 1.5.
set -euo pipefail
programs=("$(realpath "$1")")
shift
if [ $# -gt 0 ] && [ -x "$1" ]; then programs+=("$(realpath "$1")"); shift; fi
runs=${1:-5} keys=${2:-20000}

source "$(dirname "$0")/../x_bench_lib.sh"

orrin_key='[HKEY_LOCAL_MACHINE\Software\Veltrane\ScreenSaver\Orrin1]
"Speed"=dword:00000032
"Speed2"=dword:00000032
"Picture"=dword:00000001
"Count"=dword:00000001
"Picture2"=dword:00000001
"Count2"=dword:00000001
"Picture3"=dword:00000001
"Count3"=dword:00000001'

make_home() {  # make_home dir other-keys
    mkdir -p "$1/veltrane"
    {
        printf 'REGEDIT4\n\n'
        awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "[HKEY_LOCAL_MACHINE\\Software\\Other\\Key%d]\n\"Name\"=\"value %d\"\n\n", i, i }'
        printf '%s\n' "$orrin_key"
    } >"$1/veltrane/system.reg"
}
make_home "$work/alone" 0
make_home "$work/beside" "$keys"

start_xvfb 1280x720

time_one() {  # time_one program config-home: milliseconds to the map
    local events="$work/events" t0 t1 pid line
    rm -f "$events"; mkfifo "$events"
    stdbuf -oL xev -display "$DISPLAY" -root -event substructure >"$events" 2>/dev/null &
    listener=$!
    exec 4<"$events"
    sleep 0.3
    t0=$EPOCHREALTIME
    XDG_CONFIG_HOME="$2" "$1" /s >/dev/null 2>&1 &
    pid=$!
    while read -r -t 200 line <&4; do
        [[ $line == MapNotify* ]] && break
    done
    t1=$EPOCHREALTIME
    [[ ${line:-} == MapNotify* ]] || { echo "no window was mapped" >&2; exit 1; }
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null || true
    exec 4<&-
    listener=""
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); other keys: $keys ($(du -k "$work/beside/veltrane/system.reg" | cut -f1) KiB); runs: $runs"
for program in "${programs[@]}"; do
    alone=() beside=()
    for ((i = 0; i < runs; i++)); do
        alone+=("$(time_one "$program" "$work/alone")")
        beside+=("$(time_one "$program" "$work/beside")")
    done
    a=$(median "${alone[@]}") b=$(median "${beside[@]}")
    awk -v p="$program" -v a="$a" -v b="$b" \
        'BEGIN { printf "%s\n  alone %8.1f ms   beside %8.1f ms   ratio %.2f\n", p, a, b, b / a }'
done
