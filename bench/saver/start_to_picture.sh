#!/usr/bin/env bash
# From the start of `orrin /s` until its photograph is on the screen, beside
# `orrin /c` until its dialog is drawn, in the same run, under a private Xvfb
# of each size. (Natively on Wayland: start_to_picture_wayland.sh.)
#
#   bench/saver/start_to_picture.sh path/to/orrin [runs=5] [WxH ...=1920x1080 3840x2160]
#   BEFORE=path/to/older/orrin bench/saver/start_to_picture.sh ...   both, in turn
#   PICTURES=folder bench/saver/start_to_picture.sh ...   the saver on a folder of photos (--pictures,
#       in name order, so that every run opens with its first photo); a first photo that is a
#       JPEG is also decoded by djpeg in each run, for the time the decoding alone takes
#
# What a user sees is measured, not a window: a screen probe (built with the
# tests, tests/scripted/orrin-test-screen-probe in the build tree beside app/orrin;
# PROBE=path overrides) starts the program
# and reads a small square of the screen about every millisecond until it
# settles. The time to the picture is the time to the content that the square
# then keeps. The saver runs as a user runs it, with its default settings
# (petals on), and is watched in the middle of the screen: petals start at the
# top edge and fall at most 6 pixels a frame (10 at the fastest fall speed),
# at most 15 frames a second, so none reaches the middle of a screen 1080
# pixels high within its first 2.5 seconds, long after the picture has
# settled there. The dialog is watched at its title banner. Whatever the
# square showed before the picture (a black window first) is counted and
# printed. Prints the best and the median of each, the ratio of the bests and
# of the medians, and the saver's peak resident memory (VmHWM) a few seconds
# after its picture came, the highest of the runs, with the load of the
# machine before and after each size: on a shared machine, compare runs made
# under a like load, best the two builds in turn in one run (BEFORE).
set -euo pipefail
orrin=$(realpath "$1") runs=${2:-5}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
((${#sizes[@]})) || sizes=(1920x1080 3840x2160)
probe=${PROBE:-$(dirname "$orrin")/../tests/scripted/orrin-test-screen-probe}
[ -x "$probe" ] || { echo "no screen probe at $probe (build the target orrin-test-screen-probe, or set PROBE)" >&2; exit 1; }
settle=${SETTLE_MS:-1000}  # the square keeps the picture this long
hold=${HOLD_MS:-3000}      # the saver's peak memory is read this long after that

source "$(dirname "$0")/../x_bench_lib.sh"

# One start: prints "<ms to the picture> <ms to the first change> <contents before> <black first> <peak KiB>".
time_one() {  # time_one W H /s|/c
    local w=$1 h=$2 mode=$3
    if [ "$mode" = /s ]; then
        # The middle of the screen, which no petal reaches before the picture has settled.
        "$probe" $((w / 2 - 8)) $((h / 2 - 8)) 16 "$settle" "$hold" -- \
            "$orrin" /s "${folder_options[@]}" 2>"$work/contents"
    else
        # Without a window manager Qt puts the dialog at (236, 133) on every
        # screen; the square lies on its banner's lettering, which is drawn
        # with the rest of the dialog and is like no blank window.
        "$probe" 627 415 16 "$settle" 0 -- \
            "$orrin" /c 2>"$work/contents"
    fi
}

stats() {  # stats numbers...: best and median
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f %.1f\n", v[1], v[int((NR + 1) / 2)] }'
}

folder_options=()
first_jpeg=""
if [ -n "${PICTURES:-}" ]; then
    folder_options=(--pictures "$(realpath "$PICTURES")" --order name)
    first_jpeg=$(find "$PICTURES" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -not -path '*/.*' | sort -V | head -1)
fi
# Milliseconds djpeg takes to decode the file at full size.
djpeg_ms() { local t0 t1; t0=$(date +%s%N); djpeg "$1" >/dev/null; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }

programs=("$orrin")
[ -n "${BEFORE:-}" ] && programs=("$(realpath "$BEFORE")" "$orrin")
for size in "${sizes[@]}"; do
    w=${size%x*} h=${size#*x}
    start_xvfb "$size" -wr  # a white root, so that a black window is seen coming as well
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    declare -A saver=() dialog=() firsts=() peak=() before=() blackfirst=()
    decode=""
    for orrin in "${programs[@]}"; do  # a first start of each warms the caches
        time_one "$w" "$h" /c >/dev/null
        time_one "$w" "$h" /s >/dev/null
    done
    for ((i = 0; i < runs; i++)); do
        for orrin in "${programs[@]}"; do  # in turn, so that each sees the same load
            read -r ms _ < <(time_one "$w" "$h" /c); dialog[$orrin]+="$ms "
            [ -n "$first_jpeg" ] && decode+="$(djpeg_ms "$first_jpeg") "
            read -r ms first others black kib < <(time_one "$w" "$h" /s)
            saver[$orrin]+="$ms " firsts[$orrin]+="$first "
            ((kib > ${peak[$orrin]:-0})) && peak[$orrin]=$kib
            before[$orrin]=$((${before[$orrin]:-0} + others)) blackfirst[$orrin]=$((${blackfirst[$orrin]:-0} + black))
        done
    done
    stop_xvfb
    echo "$size, $runs runs each, load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
    for orrin in "${programs[@]}"; do
        # shellcheck disable=SC2086  # the lists are words
        read -r sbest smed < <(stats ${saver[$orrin]})
        # shellcheck disable=SC2086
        read -r dbest dmed < <(stats ${dialog[$orrin]})
        echo " $orrin"
        printf '  orrin /s to its photograph  best %7.1f ms  median %7.1f ms   (%s)\n' "$sbest" "$smed" "${saver[$orrin]% }"
        printf '  orrin /s to its first change                                 (%s)\n' "${firsts[$orrin]% }"
        printf '  orrin /c to its dialog      best %7.1f ms  median %7.1f ms   (%s)\n' "$dbest" "$dmed" "${dialog[$orrin]% }"
        awk -v s="$sbest" -v d="$dbest" -v sm="$smed" -v dm="$dmed" \
            'BEGIN { printf "  ratio /s : /c               best %7.2f     median %7.2f\n", s / d, sm / dm }'
        printf '  shown before the photograph: %d contents in %d runs, %d of them starting black\n' \
            "${before[$orrin]}" "$runs" "${blackfirst[$orrin]}"
        awk -v k="${peak[$orrin]}" 'BEGIN { printf "  peak resident memory of /s  %.1f MiB\n", k / 1024 }'
    done
    if [ -n "$decode" ]; then
        # shellcheck disable=SC2086
        read -r jbest jmed < <(stats $decode)
        printf ' djpeg %s            best %7.1f ms  median %7.1f ms   (%s)\n' "$(basename "$first_jpeg")" "$jbest" "$jmed" "${decode% }"
    fi
    unset saver dialog firsts peak before blackfirst
done
