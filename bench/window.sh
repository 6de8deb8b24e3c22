#!/usr/bin/env bash
# Processor use and peak memory of the game in a real window under Xvfb, default
# settings, against the bare reference program (bench_bare_window) in the same run:
# title screen, then play (Z pressed every few seconds: it starts a game, confirms the
# stage-clear windows and toggles the siren). With MORVANE_FRAME_LOG support in the
# game, also the share of frames within 1 ms of their 16/17 ms over the play run, and
# beside it, run at the same time, the machine's own floor for that (bench_pacing_floor,
# found next to BARE: one sleep a frame and nothing else).
#
#   bench/window.sh GAME BARE DAT_DIR [seconds per run, default 20] [play seconds, default 60]
#
# Prints one line per run: cores (processor seconds per wall second), peak RSS, threads.
set -euo pipefail
game=$(realpath "$1") bare=$(realpath "$2") dat=$(realpath "$3") secs=${4:-20} playsecs=${5:-60}
source "$(dirname "$0")/lib.sh"
bench_start_xvfb morvane-bench "$dat"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
hz=$(getconf CLK_TCK)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# cores over $2 seconds of process $1; also prints peak RSS and threads
measure() {
    local t0 t1 w0 w1
    t0=$(ticks "$1"); w0=$(date +%s.%N)
    sleep "$2"
    t1=$(ticks "$1"); w1=$(date +%s.%N)
    local hwm thr
    hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$1/status")
    thr=$(awk '/Threads/ { print $2 }' "/proc/$1/status")
    awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v hwm="$hwm" -v thr="$thr" \
        'BEGIN { printf "%.4f core  peak RSS %.1f MB  %d threads\n", (b - a) / hz / (w1 - w0), hwm / 1024, thr }'
}
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }

"$bare" & pid=$!
sleep 2
printf 'bare reference    '; measure "$pid" "$secs"
bench_stop "$pid"; pid=""

(cd "$work" && exec "$game" >/dev/null 2>"$work/err") & pid=$!
win=$(window_of '^Morvane ver1\.1$')
[ -n "$win" ] || { echo "no game window" >&2; cat "$work/err" >&2; exit 1; }
sleep 2
printf 'game, title       '; measure "$pid" "$secs"
xdotool windowfocus "$win" 2>/dev/null || true
press z
sleep 2
printf 'game, play        '; measure "$pid" "$secs"
bench_stop "$pid"; pid=""

# Frame pacing in play: the game logs the start of every frame when asked.
log="$work/frames"
(cd "$work" && MORVANE_FRAME_LOG="$log" exec "$game" >/dev/null 2>>"$work/err") & pid=$!
win=$(window_of '^Morvane ver1\.1$')
sleep 1
xdotool windowfocus "$win" 2>/dev/null || true
floor="$(dirname "$bare")/bench_pacing_floor" floorpid=""
if [ -x "$floor" ]; then "$floor" "$playsecs" >"$work/floor" & floorpid=$!; fi
end=$(( $(date +%s) + playsecs ))
while [ "$(date +%s)" -lt "$end" ]; do press z; sleep 4.8; done
[ -n "$floorpid" ] && wait "$floorpid"
e2e_close=${MORVANE_CHECK:-}
if [ -n "$e2e_close" ]; then timeout 10 "$e2e_close" close "$win" || true; fi
bench_wait_end "$pid" 10; pid=""
if [ -s "$log" ]; then
    # Frame n is 16 ms when n % 3 == 0 on the game's own count; either phase is taken.
    awk '{ t[NR] = $1 } END {
        n = NR - 1; best = 0
        for (p = 0; p < 3; ++p) {
            ok = 0; worst = 0
            for (i = 1; i <= n; ++i) {
                len = t[i + 1] - t[i]; nom = ((i + p) % 3 == 0) ? 16 : 17
                d = len - nom; if (d < 0) d = -d
                if (d <= 1.0) ++ok
                if (d > worst) worst = d
            }
            if (ok > best) { best = ok; bw = worst }
        }
        printf "frames in play    %d frames, %.2f%% within 1 ms of 16/17 ms, worst %.2f ms off\n", n, 100 * best / n, bw
    }' "$log"
else
    echo "frames in play    (this game writes no frame log)"
fi
[ -s "$work/floor" ] && cat "$work/floor"
