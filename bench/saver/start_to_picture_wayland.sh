#!/usr/bin/env bash
# From the start of `orrin /s` until its photograph reaches the compositor,
# beside `orrin /c` until its drawn dialog does, natively under a headless
# wlroots compositor (sway, pixman renderer) at 1920x1080, in the same run.
#
#   bench/saver/start_to_picture_wayland.sh path/to/orrin [runs=5]
#
# The compositor maps a window with its first buffer and says so on its IPC
# socket: the time to that event is the time to the window's first content.
# The saver's own Wayland presenter commits nothing but frames, so its first
# content is the photograph: a first run checks that by a screenshot taken
# as soon as the window is mapped. Qt commits the dialog only once it is
# drawn. The saver runs without petals. (A build whose saver window shows
# something else first is measured to that, and fails the check, if that
# something stays longer than the screenshot takes: about 70 ms here.)
# As in the scripted tests, the compositor and Orrin run as an unprivileged
# user of their own.
orrin=$(realpath "$1") runs=${2:-5}
source "$(dirname "$0")/../../tests/scripted/wayland_lib.sh"
pictures=$(dirname "$0")/../../artwork/pictures
install_program "$orrin"
start_sway
now_ms() { date +%s%3N; }

# One start: prints the milliseconds until the compositor mapped a window.
time_one() {  # time_one /s|/c
    local events="$WORK/events" t0 t1 pid
    rm -f "$events"
    as_user env SWAYSOCK="$SWAY_SOCK" stdbuf -oL swaymsg -t subscribe -m '["window"]' >"$events" 2>/dev/null &
    local watcher=$!
    sleep 0.2  # subscribed
    local args=(/c)
    [ "$1" = /s ] && args=(/s --large none --medium none --small none)
    t0=$(now_ms)
    as_user "$BIN/orrin" "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 2000); do grep -q '"change": "new"' "$events" 2>/dev/null && break; sleep 0.001; done
    t1=$(now_ms)
    grep -q '"change": "new"' "$events" || fail "orrin $1 never showed a window"
    if [ "$1" = /s ] && [ -n "${CHECK:-}" ]; then
        screenshot "$WORK/first.png"
        local mae; mae=$(picture_mae "$WORK/first.png" "$pictures/Image1.jpg" 1920x1080)
        awk -v m="$mae" 'BEGIN { exit !(m < 0.06) }' || fail "the saver's first content is not the photograph (mean difference $mae)"
    fi
    pkill -TERM -u "$WL_USER" -x orrin 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill "$watcher" 2>/dev/null; pkill -u "$WL_USER" -x swaymsg 2>/dev/null || true; wait "$watcher" 2>/dev/null || true
    echo $((t1 - t0))
}

stats() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f %.1f\n", v[1], v[int((NR + 1) / 2)] }'; }

CHECK=1 time_one /s >/dev/null  # warms the caches, and checks the first content
time_one /c >/dev/null
saver="" dialog=""
for ((i = 0; i < runs; i++)); do
    dialog+="$(time_one /c) "
    saver+="$(time_one /s) "
done
echo "native Wayland 1920x1080, $runs runs each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# shellcheck disable=SC2086  # the lists are words
read -r sbest smed < <(stats $saver)
# shellcheck disable=SC2086
read -r dbest dmed < <(stats $dialog)
printf '  orrin /s to its photograph  best %7.1f ms  median %7.1f ms   (%s)\n' "$sbest" "$smed" "${saver% }"
printf '  orrin /c to its dialog      best %7.1f ms  median %7.1f ms   (%s)\n' "$dbest" "$dmed" "${dialog% }"
awk -v s="$sbest" -v d="$dbest" -v sm="$smed" -v dm="$dmed" \
    'BEGIN { printf "  ratio /s : /c               best %7.2f     median %7.2f\n", s / d, sm / dm }'
