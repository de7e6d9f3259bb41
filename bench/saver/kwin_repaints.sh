#!/usr/bin/env bash
# What KWin spends on a client that commits small changes 15 times a second,
# on two of its backends side by side, with software rendering (QPainter) at
# 1920x1080:
#   kwin         its virtual backend (`--virtual`), as the tests run it
#   kwin-nested  its Wayland backend, a window of a headless sway
# The virtual backend repaints its whole output at every frame whatever was
# damaged; the nested one (like its backend on a real screen) repaints what
# changed. Each line is a client: the paced client (orrin-bench-paced-client,
# doing what the saver does to a compositor and nothing else) in a few forms,
# then each saver given, with its default settings.
#
#   bench/saver/kwin_repaints.sh path/to/orrin-bench-paced-client [seconds=15] [NAME=path/to/orrin...]
#
# Figures are shares of one core (user + system time from /proc/PID/stat)
# over the span, the compositor's above what it spends with nothing on the
# screen (in brackets), measured as long beforehand.
paced=$1 seconds=${2:-15}
source "$(dirname "$0")/../../tests/scripted/compositors_lib.sh"
install_program "$paced"
clients=("orrin-bench-paced-client --rects 4" "orrin-bench-paced-client" "orrin-bench-paced-client --toplevel"
         "orrin-bench-paced-client --window 200 200 --rects 4 --size 20")
labels=("paced: overlay layer, 4 rects of 48 px" "paced: overlay layer, 40 rects of 48 px"
        "paced: full-screen toplevel, 40 rects" "paced: 200x200 window, 4 rects of 20 px")
for program in "${@:3}"; do
    name=${program%%=*}
    cp "${program#*=}" "$BIN/orrin-$name"; chmod 755 "$BIN/orrin-$name"
    clients+=("orrin-$name /s") labels+=("orrin /s, $name")
done
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }
# share TICKS-BEFORE TICKS-AFTER SINCE: a share of one core in percent.
share() { awk -v d=$(($2 - $1)) -v hz="$ticks" -v t0="$3" -v t1="$(now)" 'BEGIN { printf "%.2f", 100 * d / hz / (t1 - t0) }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

echo "KWin $(dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null), QPainter, 1920x1080, ${seconds} s each, share of one core:"
for compositor in kwin kwin-nested; do
    start_compositor "$compositor"
    sleep 4  # its own start
    c0=$(cpu "$COMPOSITOR_PID") t0=$(now)
    sleep "$seconds"
    idle=$(share "$c0" "$(cpu "$COMPOSITOR_PID")" "$t0")
    for i in "${!clients[@]}"; do
        as_user $BIN/${clients[$i]} >/dev/null 2>&1 & shell=$!
        sleep 4  # start-up and the first frames
        pid=$(pgrep -P "$shell" | head -1 || true); pid=${pid:-$shell}
        kill -0 "$pid" 2>/dev/null || fail "$compositor: ${labels[$i]} ended by itself"
        c0=$(cpu "$COMPOSITOR_PID") s0=$(cpu "$pid") t0=$(now)
        sleep "$seconds"
        comp=$(share "$c0" "$(cpu "$COMPOSITOR_PID")" "$t0") client=$(share "$s0" "$(cpu "$pid")" "$t0")
        printf '%-12s %-42s compositor %6.2f %% (%s %%)   client %5s %%   load %s\n' "$compositor" "${labels[$i]}" \
            "$(awk -v c="$comp" -v i="$idle" 'BEGIN { print c - i }')" "$idle" "$client" "$(load)"
        kill "$pid" 2>/dev/null || true; wait "$shell" 2>/dev/null || true
        sleep 1
    done
    stop_compositor
done
