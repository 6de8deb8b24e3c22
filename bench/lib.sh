# shellcheck shell=bash
# Shared by the real-window benchmarks (sourced): a work folder holding a copy of dat/ and
# an X server of its own (tests/support/xvfb.sh), both gone on exit, with the game's
# process in $pid.
#
#   bench_start_xvfb NAME DAT_DIR [WxH]   sets work, pid and DISPLAY (the server's pid is
#                                         $xvfb_pid); SDL on x11. The screen is 1024x768
#                                         unless WxH says otherwise.
#   window_of NAME                        the first window so named, once it is there
#   bench_stop PID                        ends a process the benchmark started (bounded)
#   bench_wait_end PID SECONDS            waits that long for it to end by itself, then
#                                         ends it
# shellcheck source=../tests/support/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xvfb.sh"

bench_cleanup() {
    [ -z "$pid" ] || end_process "$pid" 5
    xvfb_cleanup
    rm -rf "$work"
}

bench_start_xvfb() {
    work=$(mktemp -d "/tmp/$1.XXXXXX")
    pid=""
    trap bench_cleanup EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    cp -r "$2" "$work/dat"
    export SDL_VIDEODRIVER=x11
    xvfb_start "${3:-1024x768}"
}

# The id of the first window whose name matches $1, waited for up to 10 s; empty if none.
window_of() {
    local win=""
    for _ in $(seq 200); do
        win=$(timeout 5 xdotool search --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        sleep 0.05
    done
    echo "$win"
}

bench_stop() { end_process "$1" 5; }

bench_wait_end() {
    local i
    for ((i = 0; i < $2 * 20; ++i)); do
        process_gone "$1" && break
        sleep 0.05
    done
    end_process "$1" 5
}
