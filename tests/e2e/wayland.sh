#!/usr/bin/env bash
# The game on a Wayland compositor (weston, nested in the test's X server) with the
# default settings, whether or not there is a GPU: bash wayland.sh CASE.
#   title       the title shows, at the window's place on the output
#   play        keys reach the game: Z starts a game, Down changes lanes
#   fullscreen  Alt+Enter fills a larger output with the frame, scaled; it is saved
#   focus       another client takes the keyboard focus: the game pauses
#   error_box   a fatal error (no data) shows SDL's box (zenity under Wayland); the game
#               ends with status 1 once it is closed
#   own_buffers the software renderer's window loads no GL at all: the title shows in a
#               640x480 window, then filling the output at twice its size in full
#               screen, then in the window again; then the game plays there
#   no_frame_memory  no shared memory for the window's buffers (MORVANE_NO_FRAME_MEMORY,
#               preloaded): one line on stderr says so, and the game shows its title and
#               plays through GL as before
# Needs MORVANE_SHIPPED (the game), MORVANE_CHECK, MORVANE_DAT. No X display is named to
# the game: it can only open on Wayland.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-wayland.XXXXXX)
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
opid=""
on_cleanup() {
    [ -z "$opid" ] || end_process "$opid" 5
    weston_stop
}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../support/weston.sh
source "$(dirname "$0")/../support/weston.sh"
settings=$XDG_CONFIG_HOME/morvane/settings.toml

# The game's window is a Wayland surface: pictures come from the compositor.
shot() {
    weston_shot "$work/$1.png" || fail "no picture of weston's output"
    if [ -n "${MORVANE_SHOTS:-}" ]; then mkdir -p "$MORVANE_SHOTS" && cp "$work/$1.png" "$MORVANE_SHOTS/wayland_$1.png"; fi
}

# The game as shipped, on Wayland only, with a data folder of its own.
start_wayland() {
    mkdir -p "$work/dat/replay"
    for part in image mask sound; do [ -e "$work/dat/$part" ] || ln -s "$MORVANE_DAT/$part" "$work/dat/$part"; done
    launch "$work" env -u DISPLAY MORVANE_FIRST_FLIP_LOG="$work/flip" "$MORVANE_SHIPPED" "$@"
}

# The first frame flipped, then the title seen at (0, 0); keys go to weston from then on.
at_wayland_title() {
    for _ in $(seq 200); do
        [ -s "$work/flip" ] && break
        kill -0 "$gpid" 2>/dev/null || fail "the game ended before its first frame"
        sleep 0.05
    done
    [ -s "$work/flip" ] || fail "gave up after 10 s waiting for the game's first frame"
    title_shown "${1:-title}" || fail "no title picture at (0, 0) on Wayland ($m)"
    weston_focus || fail "weston's window did not take the keyboard focus"
}

# Waits up to 5 s for the settings file to hold fullscreen = VALUE.
saved_as() {
    for _ in $(seq 50); do
        grep -qx "fullscreen = $1" "$settings" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Z pressed at the title until play shows (at most three times): on a loaded machine the
# compositor may give the game the keyboard a moment after its window has it.
#   start_play SHOT; leaves the last fraction in $m.
start_play() {
    local _
    # Z is held until play shows: the game reads the keys' state once a frame, and on a
    # starved machine a short press can begin and end between two frames. weston's X
    # window is given the focus again before each try: under load a key can come before
    # the focus has reached the game's surface.
    local shown
    for _ in 1 2 3; do
        weston_focus || return 1
        within 10 "key z to go down" xdotool keydown z
        shown=""
        seen "$1" medrover_normal.png 40 100 && shown=yes
        within 10 "key z to come up" xdotool keyup z
        [ -n "$shown" ] && return 0
    done
    return 1
}

# Fails when the game has any of GL's libraries loaded (EGL, GLES, a GL driver, the
# software rasteriser's compiler library).
no_gl_loaded() {
    local found
    found=$(awk '{ print $6 }' "/proc/$gpid/maps" | grep -E 'libEGL|libGLES|libGLX|_dri\.so|libLLVM|libgallium' | sort -u || true)
    [ -z "$found" ] || fail "GL's libraries are loaded $1: $found"
}

# The window's place on the black output in shot $1, in $wx $wy (its size in $ww $wh);
# the pointer, at the output's top left, left out.
window_place() {
    local box
    box=$(convert "$work/$1.png" -fill black -draw 'rectangle 0,0 31,31' -bordercolor black \
        -border 1 -format '%@' info:)
    read -r ww wh wx wy <<<"$(echo "$box" | tr 'x+' '  ')"
    wx=$((wx - 1))
    wy=$((wy - 1))
}

# The title seen in the window wherever the shell put it: shot SHOT; leaves the last
# fraction in $m and the window's place in $wx $wy.
title_in_window() {
    for _ in $(seq 25); do
        shot "$1"
        window_place "$1"
        m=$("$MORVANE_CHECK" match "$work/$1.png" "$MORVANE_DAT/image/title_bg.jpg" "$wx" "$wy" 0 0 640 300)
        [ "$ww" = 640 ] && [ "$wh" = 480 ] && at_least "$m" 0.9 && return 0
        sleep 0.2
    done
    return 1
}


# Pixels that differ between two pictures.
changed() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 || true; }

command -v weston >/dev/null || fail "weston is not installed (scripts/deps --test installs it)"
start_x
case $case_name in
title)
    weston_start 640x480 || fail "no compositor"
    start_wayland
    at_wayland_title
    grep -q 'could not' "$work/err" && fail "the game reported a failure"
    stop_game
    ;;
play)
    weston_start 640x480 || fail "no compositor"
    start_wayland
    at_wayland_title
    start_play start || fail "Z did not start a game in the top lane ($m)"
    press Down
    seen down medrover_normal.png 40 200 || fail "Down did not move to the middle lane ($m)"
    stop_game
    ;;
fullscreen)
    weston_start 1280x960 || fail "no compositor"
    start_wayland
    # A window on a larger output lies where the shell puts it: the frame's first picture
    # is found once full screen, at twice its size from the output's corner.
    for _ in $(seq 200); do [ -s "$work/flip" ] && break; sleep 0.05; done
    [ -s "$work/flip" ] || fail "no first frame"
    sleep 0.5
    weston_focus || fail "weston's window did not take the keyboard focus"
    xdotool key alt+Return
    saved_as true || fail "Alt+Enter was not saved"
    full=""
    for _ in $(seq 25); do
        shot full
        convert "$work/full.png" -sample 50% "$work/half.png"
        m=$("$MORVANE_CHECK" match "$work/half.png" "$MORVANE_DAT/image/title_bg.jpg" 0 0 0 0 640 300)
        at_least "$m" 0.9 && { full=yes; break; }
        sleep 0.2
    done
    [ -n "$full" ] || fail "the title does not fill the output at twice its size ($m)"
    stop_game
    ;;
focus)
    weston_start 640x480 || fail "no compositor"
    start_wayland
    at_wayland_title
    start_play play_a || fail "Z did not start a game ($m)"
    # Another client's window takes the keyboard focus, and goes again.
    weston-simple-shm >/dev/null 2>&1 &
    opid=$!
    sleep 1.5
    end_process "$opid" 5
    opid=""
    sleep 0.5
    shot held_a
    sleep 1
    shot held_b
    n=$(changed held_a held_b)
    [ "$n" = 0 ] || fail "the game played on after losing the focus ($n pixels changed)"
    at_least "$(brightness play_a)" "$(awk -v b="$(brightness held_a)" 'BEGIN { print b * 1.4 }')" ||
        fail "the held field is not dimmed as paused"
    stop_game
    ;;
error_box)
    command -v zenity >/dev/null || fail "zenity, SDL's message box under Wayland, is not installed (scripts/deps --test installs it)"
    weston_start 640x480 || fail "no compositor"
    mkdir -p "$work/empty"
    unset MORVANE_NO_ERROR_DIALOG
    launch "$work/empty" env -u DISPLAY "$MORVANE_SHIPPED"
    box=""
    for _ in $(seq 200); do
        pgrep -P "$gpid" -x zenity >/dev/null && { box=yes; break; }
        kill -0 "$gpid" 2>/dev/null || fail "the game ended without a box"
        sleep 0.05
    done
    [ -n "$box" ] || fail "no message box within 10 s"
    sleep 1
    shot box
    # Return until the box goes, at most three times (as Z in start_play).
    for _ in 1 2 3; do
        weston_focus || fail "weston's window did not take the keyboard focus"
        press Return
        for _ in $(seq 50); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$gpid" 2>/dev/null || break
    done
    wait_exit "after the box" 15
    [ "$code" = 1 ] || fail "exit code $code after a fatal error"
    grep -q 'file not exist' "$work/err" || fail "no reason on standard error"
    ;;
own_buffers)
    weston_start 1280x960 || fail "no compositor"
    mkdir -p "$(dirname "$settings")"
    echo 'window_size = [640, 480]' >"$settings"
    start_wayland
    for _ in $(seq 200); do [ -s "$work/flip" ] && break; sleep 0.05; done
    [ -s "$work/flip" ] || fail "no first frame"
    no_gl_loaded "at the first frame"
    title_in_window window || fail "no title in a 640x480 window (${ww}x$wh at $wx,$wy: $m)"
    weston_focus || fail "weston's window did not take the keyboard focus"
    xdotool key alt+Return
    title_at_2x full || fail "the title does not fill the output at twice its size ($m)"
    xdotool key alt+Return
    title_in_window back || fail "no title in the window back from full screen (${ww}x$wh at $wx,$wy: $m)"
    for _ in 1 2 3; do
        press z
        seen start medrover_normal.png $((wx + 40)) $((wy + 100)) && break
    done
    at_least "$m" 0.9 || fail "Z did not start a game in the top lane ($m)"
    press Down
    seen down medrover_normal.png $((wx + 40)) $((wy + 200)) || fail "Down did not move to the middle lane ($m)"
    no_gl_loaded "after full screen and play"
    grep -q 'through GL\|made with GL' "$work/err" && fail "the game fell back to GL: $(cat "$work/err")"
    stop_game
    ;;
no_frame_memory)
    weston_start 640x480 || fail "no compositor"
    # The sanitisers' runtime first in the program's libraries is checked at start: a
    # preloaded library comes before it.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" LD_PRELOAD=$MORVANE_NO_FRAME_MEMORY start_wayland
    at_wayland_title
    start_play start || fail "Z did not start a game through GL ($m)"
    n=$(grep -c 'morvane: the window is shown through GL' "$work/err" || true)
    [ "$n" = 1 ] || fail "not one line on the fall-back to GL: $(cat "$work/err")"
    grep -q libEGL "/proc/$gpid/maps" || fail "the game shows its window without GL"
    stop_game
    ;;
*)
    echo "usage: wayland.sh title|play|fullscreen|focus|error_box|own_buffers|no_frame_memory" >&2
    exit 2
    ;;
esac
