#!/usr/bin/env bash
# The saver's start (from `orrin /s` until its window is mapped) with a plain
# settings file, and beside files made to be slow: 40,000 value lines that
# each ask for the next (`"x"=\`), 20,000 lines `@\`, and 500,000 lines that
# cannot be read. Given a second program (an older build), times it the same
# way in the same run, so the figures before and after compare.
#
#   bench/settings/start_beside_slow_files.sh path/to/orrin [path/to/older/orrin] [runs=3] [limit_s=60]
#
# Prints the median milliseconds of each file and its ratio to the plain one;
# the target is a ratio within 1.5. A start that maps no window within the
# limit is shown as ">limit".
set -euo pipefail
programs=("$(realpath "$1")")
shift
if [ $# -gt 0 ] && [ -x "$1" ]; then programs+=("$(realpath "$1")"); shift; fi
runs=${1:-3} limit=${2:-60}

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

make_home() {  # make_home name awk-program: the lines the program prints, then Orrin's key
    mkdir -p "$work/$1/veltrane"
    { printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n'; awk "BEGIN { $2 }"; printf '\n%s\n' "$orrin_key"; } \
        >"$work/$1/veltrane/system.reg"
}
kinds=(plain continued defaults unreadable)
make_home plain ''
make_home continued 'for (i = 0; i < 40000; i++) print "\"x\"=\\"'
make_home defaults 'for (i = 0; i < 20000; i++) print "@\\"'
make_home unreadable 'for (i = 0; i < 500000; i++) print "unreadable line " i'

start_xvfb 1280x720

time_one() {  # time_one program config-home: milliseconds to the map, or ">limit"
    local events="$work/events" t0 t1 pid line mapped=""
    rm -f "$events"; mkfifo "$events"
    stdbuf -oL xev -display "$DISPLAY" -root -event substructure >"$events" 2>/dev/null &
    listener=$!
    exec 4<"$events"
    sleep 0.3
    t0=$EPOCHREALTIME
    XDG_CONFIG_HOME="$2" "$1" /s >/dev/null 2>&1 &
    pid=$!
    while read -r -t "$limit" line <&4; do
        if [[ $line == MapNotify* ]]; then mapped=1; break; fi
    done
    t1=$EPOCHREALTIME
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null || true
    exec 4<&-
    listener=""
    if [ -n "$mapped" ]; then awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; else echo ">$((limit * 1000))"; fi
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs"
for kind in "${kinds[@]}"; do
    echo "  $kind: $(du -k "$work/$kind/veltrane/system.reg" | cut -f1) KiB"
done
for program in "${programs[@]}"; do
    echo "$program"
    plain=""
    for kind in "${kinds[@]}"; do
        times=()
        for ((i = 0; i < runs; i++)); do
            t=$(time_one "$program" "$work/$kind")
            times+=("$t")
            [[ $t == ">"* ]] && break  # no use waiting out the limit again
        done
        m=$(median "${times[@]}")
        [[ $m == ">"* ]] && m=${times[0]}
        [ "$kind" = plain ] && plain=$m
        awk -v k="$kind" -v m="$m" -v p="$plain" \
            'BEGIN { if (m ~ /^>/) printf "  %-11s %10s ms   no window within the limit\n", k, m;
                     else printf "  %-11s %10.1f ms   ratio %.2f\n", k, m, m / p }'
    done
done
