#!/usr/bin/env bash
# From the start of `orrin /s` until its window is mapped, beside `orrin /c`
# (the settings dialog) in the same run, under a private Xvfb of each size.
#
#   bench/saver/start_to_window.sh path/to/orrin [runs=5] [WxH ...=1920x1080 3840x2160]
#
# The two are started in turn, `runs` times each; the map is seen by a
# listener on the root window's children (xev), so nothing polls while the
# program starts. Prints the best and the median of each, the ratio of the
# bests, and the saver's peak resident memory (VmHWM) a few seconds after its
# window appeared, the highest of the runs. The load of the machine is
# printed with it: on a shared machine, compare runs made under a like load.
set -euo pipefail
orrin=$(realpath "$1") runs=${2:-5}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
((${#sizes[@]})) || sizes=(1920x1080 3840x2160)
settle=${SETTLE_SECONDS:-3}  # the saver's peak memory is read this long after its window appeared

source "$(dirname "$0")/../x_bench_lib.sh"

# One start: prints "<milliseconds to the map> <peak KiB>" (peak 0 for the dialog).
time_one() {  # time_one /s|/c
    local events="$work/events" t0 t1 pid peak=0
    rm -f "$events"; mkfifo "$events"
    stdbuf -oL xev -display "$DISPLAY" -root -event substructure >"$events" 2>/dev/null &
    listener=$!
    exec 4<"$events"
    sleep 0.3  # the listener selects its events before the program starts
    t0=$EPOCHREALTIME
    "$orrin" "$1" >/dev/null 2>&1 &
    pid=$!
    local line
    while read -r -t 20 line <&4; do
        [[ $line == MapNotify* ]] && break
    done
    t1=$EPOCHREALTIME
    [[ ${line:-} == MapNotify* ]] || { echo "no window was mapped for orrin $1" >&2; exit 1; }
    if [ "$1" = /s ]; then
        sleep "$settle"
        peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    fi
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null || true
    exec 4<&-
    listener=""
    awk -v a="$t0" -v b="$t1" -v p="$peak" 'BEGIN { printf "%.1f %d\n", (b - a) * 1000, p }'
}

stats() {  # stats numbers...: best and median
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f %.1f\n", v[1], v[int((NR + 1) / 2)] }'
}

for size in "${sizes[@]}"; do
    start_xvfb "$size"
    saver=() dialog=() peak=0
    time_one /c >/dev/null  # a first start warms the caches
    for ((i = 0; i < runs; i++)); do
        read -r ms _ < <(time_one /c); dialog+=("$ms")
        read -r ms kib < <(time_one /s); saver+=("$ms")
        ((kib > peak)) && peak=$kib
    done
    stop_xvfb
    read -r sbest smed < <(stats "${saver[@]}")
    read -r dbest dmed < <(stats "${dialog[@]}")
    echo "$size, $runs runs each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '  orrin /s to its window   best %7.1f ms  median %7.1f ms   (%s)\n' "$sbest" "$smed" "${saver[*]}"
    printf '  orrin /c to its dialog   best %7.1f ms  median %7.1f ms   (%s)\n' "$dbest" "$dmed" "${dialog[*]}"
    awk -v s="$sbest" -v d="$dbest" -v sm="$smed" -v dm="$dmed" \
        'BEGIN { printf "  ratio /s : /c            best %7.2f     median %7.2f\n", s / d, sm / dm }'
    awk -v k="$peak" 'BEGIN { printf "  peak resident memory of /s  %.1f MiB\n", k / 1024 }'
done
