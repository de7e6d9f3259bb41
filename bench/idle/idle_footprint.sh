#!/usr/bin/env bash
# orrin-idle's cost while it waits, and how soon the saver is on the screen
# once the idle time has run out, under a private Xvfb.
#
#   bench/idle/idle_footprint.sh path/to/orrin-idle path/to/orrin [wait-seconds=60] [runs=3]
#
# Waiting: the watch runs with a long idle time for wait-seconds; printed are
# the share of a core it used (user + system ticks from /proc), its wake-ups
# (context switches) and its resident memory (VmRSS, and the peak VmHWM).
# Before it there was no program at all, so these are the whole difference.
# To the screen: a key, then the screen probe (tests/scripted/
# orrin-test-screen-probe beside the build's app/, PROBE=path overrides)
# starts the watch with a 2 s idle time and times the saver's photograph in
# the middle of the screen; the idle time is taken off. Petals are off, so
# that none crosses the probe's square. Prints the best and the median, with
# the load of the machine.
set -euo pipefail
idle=$(realpath "$1") orrin=$(realpath "$2") waiting=${3:-60} runs=${4:-3}
probe=${PROBE:-$(dirname "$orrin")/../tests/scripted/orrin-test-screen-probe}
[ -x "$probe" ] || { echo "no screen probe at $probe (build orrin-test-screen-probe, or set PROBE)" >&2; exit 1; }
source "$(dirname "$0")/../x_bench_lib.sh"
unset DBUS_SESSION_BUS_ADDRESS
bin="$work/bin"; mkdir -p "$bin"; cp "$idle" "$bin/orrin-idle"; cp "$orrin" "$bin/orrin"
hive="$XDG_CONFIG_HOME/veltrane/system.reg"; mkdir -p "$(dirname "$hive")"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n"Picture"=dword:00000000\n"Picture2"=dword:00000000\n"Picture3"=dword:00000000\n' >"$hive"
start_xvfb 1920x1080
xdotool sleep 100000 & listener=$!

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bin/orrin-idle" --timeout 10m 2>/dev/null & watch=$!
sleep 2  # past its start
ticks() { awk '{ print $14 + $15 }' "/proc/$watch/stat"; }
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$watch/status"; }
t0=$(ticks) s0=$(switches)
sleep "$waiting"
t1=$(ticks) s1=$(switches)
hz=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$waiting" 'BEGIN { printf "waiting %d s: %.2f%% of a core (%d ticks of 1/%d s)\n", s, 100 * d / hz / s, d, hz }'
echo "wake-ups while waiting: $((s1 - s0)) context switches"
grep -E '^Vm(RSS|HWM)' "/proc/$watch/status" | awk '{ printf "%s %.1f MiB\n", $1, $2 / 1024 }'
echo "before: no program (0% of a core, 0 MiB)"
kill "$watch"; wait "$watch" || true

results=()
for _ in $(seq "$runs"); do
    xdotool key shift  # the idle time starts now
    line=$("$probe" $((1920 / 2 - 8)) $((1080 / 2 - 8)) 16 1000 500 -- "$bin/orrin-idle" --timeout 2s 2>"$work/probe.err") ||
        { cat "$work/probe.err" >&2; exit 1; }
    ms=${line%% *}
    results+=("$(awk -v m="$ms" 'BEGIN { printf "%.1f", m - 2000 }')")
done
sorted=($(printf '%s\n' "${results[@]}" | sort -n))
echo "the photograph on the screen after the idle time ran out, ms: ${results[*]} (best ${sorted[0]}, median ${sorted[$((runs / 2))]})"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
