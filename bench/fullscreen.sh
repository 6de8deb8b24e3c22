#!/usr/bin/env bash
# Processor use of the game in play, full screen on a 1920x1080 screen under Xvfb, under
# each scale option (the software renderer scales the frame to 1440x1080 or 1280x960
# every flip), and of the X server beside it. With a second build, the same runs of it
# interleaved, for a before and after.
#
#   bench/fullscreen.sh GAME DAT_DIR [seconds per run, default 10] [OTHER_GAME]
#
# Prints one line per build and scale option.
set -euo pipefail
dat=$(realpath "$2") secs=${3:-10}
games=("$(realpath "$1")")
[ -n "${4:-}" ] && games+=("$(realpath "$4")")
source "$(dirname "$0")/lib.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

bench_start_xvfb morvane-fullscreen "$dat" 1920x1080
for scale in integer sharp smooth; do
    for game in "${games[@]}"; do
        # A settings file of the run's own, so nothing is read from or saved to the user's.
        (cd "$work" && exec "$game" --fullscreen --scale "$scale" --config "$work/settings.toml" \
            >/dev/null 2>"$work/err") & pid=$!
        win=$(window_of '^Morvane ver1\.1$')
        [ -n "$win" ] || { echo "no game window" >&2; cat "$work/err" >&2; exit 1; }
        sleep 2
        xdotool windowfocus "$win" 2>/dev/null || true
        xdotool keydown z; sleep 0.2; xdotool keyup z
        sleep 2
        g0=$(ticks "$pid") x0=$(ticks "$xvfb_pid") w0=$(date +%s.%N)
        sleep "$secs"
        g1=$(ticks "$pid") x1=$(ticks "$xvfb_pid") w1=$(date +%s.%N)
        bench_stop "$pid"; pid=""
        awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v w="$(echo "$w1 - $w0" | bc)" -v hz="$hz" \
            -v s="$scale" -v b="$game" \
            'BEGIN { printf "%-8s %.4f core, X server %.4f core  (%s)\n", s, g / hz / w, x / hz / w, b }'
    done
done
