#!/usr/bin/env bash
# The game against the bare reference program (bench_bare_window: one 640x480 picture a
# frame, software renderer, stretched to its window) in the same run, as ratios:
#   - processor use in play in a 640x480 window (default settings);
#   - processor use in play full screen on a 1920x1080 screen, "sharp" and "smooth",
#     against the bare program full screen;
#   - peak resident memory in play (VmHWM) against the bare program's;
#   - the first lit pixel on the screen from exec (bench_first_pixel, Xvfb -br).
# Rounds are interleaved (every case once a round, in turn) and every case runs on an X
# server of its own (-displayfd). Play: Z pressed once to start a game, then measured.
#
#   bench/ratios.sh GAME BARE_DIR DAT_DIR [rounds, default 3] [seconds, default 20]
#
# BARE_DIR holds bench_bare_window and bench_first_pixel (build/<preset>/bench). With
# OTHER_GAME set, that build (an older one, say) runs in every round too, and its
# ratios are printed beside. FIRST_PIXEL_RUNS (default 5) starts of each program a round.
set -euo pipefail
game=$(realpath "$1") bench=$(realpath "$2") dat=$(realpath "$3")
rounds=${4:-3} secs=${5:-20} pixelRuns=${FIRST_PIXEL_RUNS:-5}
other=${OTHER_GAME:+$(realpath "$OTHER_GAME")}
bare="$bench/bench_bare_window" probe="$bench/bench_first_pixel"
for tool in "$bare" "$probe" "$game" ${other:+"$other"}; do
    [ -x "$tool" ] || { echo "ratios: $tool is missing" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "ratios: xdotool is needed" >&2; exit 2; }

top=$(mktemp -d /tmp/morvane-ratios.XXXXXX)
xpid="" pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$top"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CONFIG_HOME="$top/config" XDG_CACHE_HOME="$top/cache"
cp -r "$dat" "$top/dat"
hz=$(getconf CLK_TCK)

# An X server of its own for one case: WxH [more Xvfb flags]; sets DISPLAY and xpid.
start_x() {
    local fd="$top/display"
    rm -f "$fd"
    exec 3>"$fd"
    Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp "${@:2}" >/dev/null 2>&1 &
    xpid=$!
    exec 3>&-
    for _ in $(seq 200); do [ -s "$fd" ] && break; sleep 0.05; done
    [ -s "$fd" ] || { echo "ratios: Xvfb gave no display" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$fd")"
}
stop_x() {
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    xpid=""
}
stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# "cores peakMB" of $pid over $secs seconds.
measure() {
    local t0 t1 w0 w1 hwm
    t0=$(ticks "$pid") w0=$(date +%s.%N)
    sleep "$secs"
    t1=$(ticks "$pid") w1=$(date +%s.%N)
    hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v hwm="$hwm" \
        'BEGIN { printf "%.4f %.1f\n", (b - a) / hz / (w1 - w0), hwm / 1024 }'
}

# The first window whose name matches $1, waited for up to 10 s.
window_of() {
    local win=""
    for _ in $(seq 200); do
        win=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        sleep 0.05
    done
    echo "$win"
}

# bare SCREEN [bare flags]: the bare program's "cores peakMB".
run_bare() {
    start_x "$1"
    "$bare" "${@:2}" & pid=$!
    sleep 2
    measure
    stop_program
    stop_x
}

# game BINARY SCREEN [game flags]: the game's "cores peakMB" in play.
run_game() {
    local binary=$1
    start_x "$2"
    (cd "$top" && exec "$binary" --config "$top/settings.toml" "${@:3}" >/dev/null 2>"$top/err") &
    pid=$!
    local win
    win=$(window_of '^Morvane ver1\.1$')
    [ -n "$win" ] || { echo "ratios: no game window" >&2; cat "$top/err" >&2; exit 1; }
    sleep 2
    xdotool windowfocus "$win" 2>/dev/null || true
    xdotool keydown z; sleep 0.2; xdotool keyup z
    sleep 2
    measure
    stop_program
    stop_x
}

# first_pixel COMMAND...: ms from exec to the first lit pixel, in the work folder.
first_pixel() {
    start_x 1024x768 -br
    (cd "$top" && "$probe" "$@" 2>/dev/null) || echo "nan"
    stop_x
}

# The first start of the game fills its caches (the font look-up's): not counted.
first_pixel "$game" >/dev/null
[ -n "$other" ] && first_pixel "$other" >/dev/null

builds=("$game")
[ -n "$other" ] && builds+=("$other")
: >"$top/results"
for round in $(seq "$rounds"); do
    echo "round $round" >&2
    read -r c m <<<"$(run_bare 1024x768)"
    echo "$round bare window $c $m" >>"$top/results"
    read -r c m <<<"$(run_bare 1920x1080 --fullscreen)"
    echo "$round bare full $c $m" >>"$top/results"
    for b in "${!builds[@]}"; do
        read -r c m <<<"$(run_game "${builds[$b]}" 1024x768)"
        echo "$round game$b window $c $m" >>"$top/results"
        for scale in sharp smooth; do
            read -r c m <<<"$(run_game "${builds[$b]}" 1920x1080 --fullscreen --scale "$scale")"
            echo "$round game$b $scale $c $m" >>"$top/results"
        done
    done
    for _ in $(seq "$pixelRuns"); do
        echo "$round bare pixel $(first_pixel "$bare") 0" >>"$top/results"
        for b in "${!builds[@]}"; do
            echo "$round game$b pixel $(first_pixel "${builds[$b]}") 0" >>"$top/results"
        done
    done
done

echo "raw figures (round, program, case, cores or ms, peak MB):"
sed 's/^/  /' "$top/results"
# A goal line: the ratios of each round, their range, and the goal.
report() {
    local label=$1 prog=$2 case=$3 ref=$4 field=$5 goal=$6 name=$7
    awk -v prog="$prog" -v cs="$case" -v ref="$ref" -v f="$field" -v goal="$goal" \
        -v label="$label" -v name="$name" -v rounds="$rounds" '
        function med(list, n,   i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
                if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
            return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
        }
        {
            key = $2 " " $3
            if (key == prog " " cs) { ng[$1]++; g[$1, ng[$1]] = $f }
            if (key == ref) { nr[$1]++; r[$1, nr[$1]] = $f }
        }
        END {
            out = ""; lo = 1e9; hi = 0; n = 0
            for (k = 1; k <= rounds; ++k) {
                delete a; delete b
                for (i = 1; i <= ng[k]; ++i) a[i] = g[k, i]
                for (i = 1; i <= nr[k]; ++i) b[i] = r[k, i]
                if (ng[k] == 0 || nr[k] == 0) continue
                ratio = med(a, ng[k]) / med(b, nr[k])
                out = out sprintf("%s%.2f", n ? ", " : "", ratio)
                if (ratio < lo) lo = ratio
                if (ratio > hi) hi = ratio
                all[++n] = ratio
            }
            if (n == 0) { printf "  %-28s %-14s no figures\n", label, name; exit }
            m = med(all, n)
            printf "  %-28s %-14s %.2fx (%.2f-%.2f; rounds %s)  goal <= %sx: %s\n",
                label, name, m, lo, hi, out, goal, m <= goal + 1e-9 ? "met" : "not met"
        }' "$top/results"
}
for b in "${!builds[@]}"; do
    name=$([ "$b" = 0 ] && echo "game" || echo "other game")
    echo "${builds[$b]}: median of the rounds' ratios (range; each round)"
    report "640x480 play, cores" "game$b" window "bare window" 4 1.25 "/ bare window"
    report "full screen play, sharp" "game$b" sharp "bare full" 4 0.9 "/ bare full"
    report "full screen play, smooth" "game$b" smooth "bare full" 4 1.0 "/ bare full"
    report "peak RSS in play" "game$b" window "bare window" 5 2.2 "/ bare window"
    report "first non-black pixel" "game$b" pixel "bare pixel" 4 1.15 "/ bare window"
done
