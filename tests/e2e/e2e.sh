#!/usr/bin/env bash
# Real-window tests: bash e2e.sh CASE. Needs MORVANE_GAME, MORVANE_CHECK, MORVANE_DAT
# (and MORVANE_REPLAY for the whole game) in the environment.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-e2e.XXXXXX)
xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL ($case_name): $*" >&2
    [ -f "$work/err" ] && sed 's/^/  game stderr: /' "$work/err" >&2
    exit 1
}

cp -r "$MORVANE_DAT" "$work/dat"

start_x() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$work/display")"
}

start_game() {
    (cd "$work" && exec "$MORVANE_GAME" >"$work/out" 2>"$work/err") &
    gpid=$!
}

# Waits for the game's window and gives it the keyboard focus.
find_window() {
    win=""
    for _ in $(seq 200); do
        win=$(xdotool search --name '^Morvane ver1\.1$' 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        kill -0 "$gpid" 2>/dev/null || fail "the game ended before its window opened"
        sleep 0.05
    done
    [ -n "$win" ] || fail "no window titled 'Morvane ver1.1'"
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
}

# A key held for several frames: a shorter tap may fall between two frames of a busy
# machine.
press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.05
}

shot() { import -window "$win" "$work/$1.png"; }

# Fraction of an image's opaque pixels that a screenshot shows at (x, y).
match() { "$MORVANE_CHECK" match "$work/$1.png" "$work/dat/image/$2" "${@:3}"; }

at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Takes screenshots until IMAGE shows at (X, Y) in at least 90% of its pixels, for up to
# 5 s: a loaded machine may take a few frames to show what was asked for.
#   seen SHOT IMAGE X Y [RX RY RW RH]; leaves the last fraction in $m.
seen() {
    for _ in $(seq 25); do
        shot "$1"
        m=$(match "$@")
        at_least "$m" 0.9 && return 0
        sleep 0.2
    done
    return 1
}

# Waits up to $2 seconds for the game to end; answers its exit code in $code.
wait_exit() {
    code=""
    for _ in $(seq $(( $2 * 20 ))); do
        if ! kill -0 "$gpid" 2>/dev/null; then
            set +e
            wait "$gpid"
            code=$?
            set -e
            gpid=""
            return 0
        fi
        sleep 0.05
    done
    fail "$1: the game did not end within $2 s"
}

case "$case_name" in
title)
    start_x
    start_game
    find_window
    geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "640x480" ] || fail "window is $geometry, not 640x480"
    seen title title_bg.jpg 0 0 0 0 640 300 || fail "title picture not shown (match $m)"
    m=$(match title title_bg.jpg 0 0 100 310 150 80)
    at_least 0.5 "$m" || fail "no menu window at (100, 310) (title match $m there)"
    # Two entries make the window 80 px high: the picture shows again below it.
    m=$(match title title_bg.jpg 0 0 100 395 150 30)
    at_least "$m" 0.95 || fail "menu window taller than two entries (match $m below it)"
    ;;
keys)
    start_x
    start_game
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    press z
    seen start medrover_normal.png 40 100 || fail "Z did not start a game in the top lane ($m)"
    press Down
    seen down medrover_normal.png 40 200 || fail "Down did not move to the middle lane ($m)"
    press x
    seen yellow medrover_yellow.png 40 200 || fail "X did not switch to the yellow livery ($m)"
    press z
    # The lit picture shows for 32 frames, then the dark one for 33, and so on.
    seen siren medrover_yellow_on.png 40 200 || fail "Z did not light the siren ($m)"
    press Up
    # Below the light bar, lit and dark pictures are the same.
    seen up medrover_yellow.png 40 100 0 40 128 56 || fail "Up did not return to the top lane ($m)"
    ;;
close)
    start_x
    start_game
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    t0=$(date +%s%N)
    "$MORVANE_CHECK" close "$win"
    wait_exit "after the window was closed" 5
    t1=$(date +%s%N)
    [ "$code" = 0 ] || fail "exit code $code after closing the window"
    ms=$(( (t1 - t0) / 1000000 ))
    # One frame plus the shut-down of the platform.
    [ "$ms" -lt 1000 ] || fail "took $ms ms to end after the close"
    echo "ended ${ms} ms after the close"
    ;;
missing_image)
    rm "$work/dat/image/bg.png"
    start_x
    start_game
    # Start-up checks every image the game names: it ends before the title, not at Start.
    wait_exit "with bg.png missing" 20
    [ "$code" = 1 ] || fail "exit code $code with bg.png missing"
    grep -qx 'exception:file not exist:bg.png' "$work/err" || fail "no error on standard error"
    logs=("$work"/*.log)
    [ ${#logs[@]} = 1 ] && [ -f "${logs[0]}" ] || fail "expected one log file"
    [ "$(cat "${logs[0]}")" = "exception:file not exist:bg.png" ] || fail "log file text wrong"
    ;;
no_audio)
    export SDL_AUDIODRIVER=no-such-driver
    start_x
    start_game
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    press z
    seen silent medrover_normal.png 40 100 0 40 128 56 || fail "no game without an audio device"
    press z
    seen siren medrover_normal_on.png 40 100 || fail "no siren without an audio device ($m)"
    "$MORVANE_CHECK" close "$win"
    wait_exit "without audio" 5
    [ "$code" = 0 ] || fail "exit code $code without an audio device"
    ;;
no_display)
    unset DISPLAY
    export SDL_VIDEODRIVER=x11
    start_game
    wait_exit "without a display" 10
    [ "$code" = 1 ] || fail "exit code $code without a display"
    [ -s "$work/err" ] || fail "no message without a display"
    ;;
whole_game)
    [ -n "${MORVANE_REPLAY:-}" ] || fail "the replay verifier is not built"
    start_x
    start_game
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    # Z confirms every result window (and toggles the siren in play); Up and Down
    # change lanes. About 4 x 25 s of play.
    deadline=$(( $(date +%s) + 200 ))
    i=0
    while ! grep -q '^final score:' "$work/out"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "no game over within 200 s"
        kill -0 "$gpid" 2>/dev/null || fail "the game ended during play"
        case $(( i % 4 )) in
        0) press z ;;
        1) press Down ;;
        2) press x ;;
        3) press Up ;;
        esac
        i=$(( i + 1 ))
        sleep 0.3
    done
    score=$(sed -n 's/^final score: //p' "$work/out" | head -n1)
    "$MORVANE_CHECK" close "$win"
    wait_exit "after the game" 5
    [ "$code" = 0 ] || fail "exit code $code after the game"
    [ "$(stat -c %s "$work/dat/replay/replay.dat")" = 4 ] || fail "replay.dat is not 4 bytes"
    keys=$(stat -c %s "$work/dat/replay/replay_key.dat")
    [ $(( keys % 112 )) = 0 ] && [ "$keys" -gt 0 ] || fail "key file of $keys bytes"
    report=$(cd "$work" && "$MORVANE_REPLAY")
    echo "$report"
    echo "game's final score: $score"
    replayed=$(printf '%s\n' "$report" | sed -n 's/^final score: //p')
    [ "$replayed" = "$score" ] || fail "verifier's score $replayed, game's $score"
    frames=$(printf '%s\n' "$report" | sed -n 's/^frames: //p')
    [ "$frames" = $(( keys / 112 )) ] || fail "verifier counted $frames frames for $keys bytes"
    ;;
installed)
    cmake --install "$MORVANE_BUILD" --prefix "$work/prefix" >/dev/null
    export XDG_DATA_HOME="$work/xdg"
    before=$(find "$work/prefix" | sort)
    start_x
    (cd / && exec "$work/prefix/bin/morvane" >"$work/out" 2>"$work/err") &
    gpid=$!
    find_window
    seen installed title_bg.jpg 0 0 0 0 640 300 || fail "the installed game shows no title ($m)"
    press z
    sleep 0.3
    "$MORVANE_CHECK" close "$win"
    wait_exit "the installed game" 5
    [ "$code" = 0 ] || fail "exit code $code from the installed game"
    [ -d "$XDG_DATA_HOME/morvane/dat/replay" ] || fail "no per-user replay folder"
    # The game was closed midway: its temporary record is gone and nothing replaced.
    [ -z "$(ls -A "$XDG_DATA_HOME/morvane/dat/replay")" ] || fail "a game closed midway left files"
    [ "$(find "$work/prefix" | sort)" = "$before" ] || fail "the game wrote into its install"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
