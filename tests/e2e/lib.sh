# shellcheck shell=bash disable=SC2154
# Helpers shared by the real-window test scripts (e2e.sh, faults.sh, shell_play.sh,
# platform.sh). Sourced once the script has set case_name and made its own $work.
# The game's process is $gpid; the X server is tests/support/xvfb.sh's. A script that
# starts more defines on_cleanup to end them. KEEP_WORK=1 keeps the work folder for a
# look; MORVANE_SHOTS=DIR keeps a copy of every screenshot.
# Every wait here is bounded and, when it gives up, says what it waited for.
# shellcheck source=../support/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
gpid=""
cleanup() {
    [ -z "$gpid" ] || end_process "$gpid" 5
    if declare -F on_cleanup >/dev/null; then on_cleanup || true; fi
    xvfb_cleanup
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
# A signal (ctest's time-out, a person's Ctrl+C) still runs the clean-up.
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 130' INT

fail() {
    echo "FAIL ($case_name): $*" >&2
    [ -f "$work/err" ] && sed 's/^/  game stderr: /' "$work/err" >&2
    exit 1
}

# An X server of its own for the test, 800x600; DISPLAY names it.
start_x() { xvfb_start 800x600 || fail "no X server"; }

# Ends the test's X server (and with it every window on it).
stop_x() { xvfb_stop; }

# Runs COMMAND for at most SECONDS, failing the test with WHAT when it had to be stopped.
#   within SECONDS WHAT COMMAND [ARG...]
within() {
    local seconds=$1 what=$2 code=0
    shift 2
    timeout --kill-after=2 "$seconds" "$@" || code=$?
    [ "$code" != 124 ] && [ "$code" != 137 ] || fail "gave up after $seconds s waiting for $what"
    return "$code"
}

# Starts PROGRAM [ARGS...] in FOLDER, its output in $work/out and $work/err.
#   launch FOLDER PROGRAM [ARGS...]
launch() {
    local dir=$1
    shift
    (cd "$dir" && exec "$@" >"$work/out" 2>"$work/err") &
    gpid=$!
}

# Ends the game started last, if it still runs: SIGTERM, and SIGKILL after 10 s.
stop_game() {
    [ -n "$gpid" ] || return 0
    end_process "$gpid" 10
    gpid=""
}

# Gives window $1 the keyboard focus, and waits (bounded) until it has it.
focus() {
    within 10 "window $1 to take the keyboard focus" xdotool windowfocus --sync "$1" ||
        xdotool windowfocus "$1"
}

# The first window whose name matches $1, waited for up to 5 s, in $named; fails naming
# WHAT ($2) when none came.
#   window_named PATTERN WHAT
window_named() {
    named=""
    for _ in $(seq 100); do
        named=$(timeout 5 xdotool search --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$named" ] && return 0
        sleep 0.05
    done
    fail "gave up after 5 s waiting for $2 (a window named '$1')"
}

# Waits for the game's window and gives it the keyboard focus. The platform may replace
# its first X window while it starts (a renderer that needs another visual): the window
# counts once the same one is found twice, 0.3 s apart.
find_window() {
    win=""
    local last=""
    for _ in $(seq 200); do
        win=$(timeout 5 xdotool search --name '^Morvane ver1\.1$' 2>/dev/null | tail -n1 || true)
        [ -n "$win" ] && [ "$win" = "$last" ] && break
        kill -0 "$gpid" 2>/dev/null || fail "the game ended before its window opened"
        if [ -n "$win" ]; then
            last=$win
            sleep 0.3
        else
            sleep 0.05
        fi
    done
    if [ -z "$win" ]; then
        # What the game waits on, if it is stuck before its window: its state and children.
        ps -o pid,stat,wchan:24,cmd -p "$gpid" --ppid "$gpid" >&2 || true
        fail "gave up after 10 s waiting for a window titled 'Morvane ver1.1'"
    fi
    focus "$win"
}

# A key held for several frames: a shorter tap may fall between two frames of a busy
# machine.
press() {
    within 10 "key $1 to go down" xdotool keydown "$1"
    sleep 0.2
    within 10 "key $1 to come up" xdotool keyup "$1"
    sleep 0.05
}

shot() {
    # The X server can refuse a window's image for a moment under load ("Resource
    # temporarily unavailable"): tried again, at most twice more.
    local try
    for try in 1 2 3; do
        within 20 "a screenshot of window $win" import -window "$win" "$work/$1.png" && break
        [ "$try" = 3 ] && return 1
        sleep 0.2
    done
    if [ -n "${MORVANE_SHOTS:-}" ]; then mkdir -p "$MORVANE_SHOTS" && cp "$work/$1.png" "$MORVANE_SHOTS/"; fi
}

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

# The title picture above the menu window, in screenshot SHOT.
title_shown() { seen "$1" title_bg.jpg 0 0 0 0 640 300; }

# The screenshot SHOT of the window, halved, shows the title picture where a 2x picture
# puts it.
title_at_2x() {
    for _ in $(seq 25); do
        shot "$1"
        convert "$work/$1.png" -sample 50% "$work/$1_half.png"
        m=$(match "$1_half" title_bg.jpg 0 0 0 0 640 300)
        at_least "$m" 0.9 && return 0
        sleep 0.2
    done
    return 1
}

# The game's window found and the title picture shown in it (screenshot SHOT, "menu"
# unless named).
at_title() { find_window; title_shown "${1:-menu}" || fail "no title picture ($m)"; }

# Mean brightness (0..1) of a screenshot, or of its rectangle W H X Y.
#   brightness SHOT [W H X Y]
brightness() {
    local crop=()
    [ $# -gt 1 ] && crop=(-crop "$2x$3+$4+$5")
    convert "$work/$1.png" "${crop[@]}" -colorspace Gray -format '%[fx:mean]' info:
}

# Waits up to $2 seconds for the game to end; answers its exit code in $code and the
# time it took in $ms.
wait_exit() {
    code=""
    local t0
    t0=$(date +%s%N)
    for _ in $(seq $(( $2 * 20 ))); do
        if ! kill -0 "$gpid" 2>/dev/null; then
            set +e
            wait "$gpid"
            code=$?
            set -e
            gpid=""
            ms=$(( ($(date +%s%N) - t0) / 1000000 ))
            return 0
        fi
        sleep 0.05
    done
    fail "$1: the game did not end within $2 s"
}

# Asks window $1 to close as a window manager's close button does.
close_window() { within 10 "window $1 to be asked to close" "$MORVANE_CHECK" close "$1"; }

# Closes the window as a player does; the game must end within 5 s with exit code 0.
#   close_game WHAT (WHAT names the moment in the failure)
close_game() {
    close_window "$win"
    wait_exit "$1" 5
    [ "$code" = 0 ] || fail "$1: exit code $code"
}
