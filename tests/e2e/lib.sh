# shellcheck shell=bash disable=SC2154
# Helpers shared by the real-window test scripts (e2e.sh, faults.sh, shell_play.sh,
# platform.sh). Sourced once the script has set case_name and made its own $work.
# The game's process is $gpid, the X server's $xpid; a script that starts more
# defines on_cleanup to end them. KEEP_WORK=1 keeps the work folder for a look;
# MORVANE_SHOTS=DIR keeps a copy of every screenshot.
xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    if declare -F on_cleanup >/dev/null; then on_cleanup || true; fi
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    [ -f "$work/err" ] && sed 's/^/  game stderr: /' "$work/err" >&2
    exit 1
}

# An X server of its own for the test; DISPLAY names it. -noreset: a game that ends
# must not leave the next one a server in the middle of starting over.
start_x() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Starts PROGRAM [ARGS...] in FOLDER, its output in $work/out and $work/err.
#   launch FOLDER PROGRAM [ARGS...]
launch() {
    local dir=$1
    shift
    (cd "$dir" && exec "$@" >"$work/out" 2>"$work/err") &
    gpid=$!
}

# Ends the game started last, if it still runs.
stop_game() {
    kill "$gpid" 2>/dev/null || true
    wait "$gpid" 2>/dev/null || true
    gpid=""
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }

# Waits for the game's window and gives it the keyboard focus. The platform may replace
# its first X window while it starts (a renderer that needs another visual): the window
# counts once the same one is found twice, 0.3 s apart.
find_window() {
    win=""
    local last=""
    for _ in $(seq 200); do
        win=$(xdotool search --name '^Morvane ver1\.1$' 2>/dev/null | tail -n1 || true)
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
        fail "no window titled 'Morvane ver1.1'"
    fi
    focus "$win"
}

# A key held for several frames: a shorter tap may fall between two frames of a busy
# machine.
press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.05
}

shot() {
    import -window "$win" "$work/$1.png"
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

# Closes the window as a player does; the game must end within 5 s with exit code 0.
#   close_game WHAT (WHAT names the moment in the failure)
close_game() {
    "$MORVANE_CHECK" close "$win"
    wait_exit "$1" 5
    [ "$code" = 0 ] || fail "$1: exit code $code"
}
