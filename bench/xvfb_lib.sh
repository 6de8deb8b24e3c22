# Shared by the real-window benchmarks (sourced): a work folder holding a copy of dat/ and
# an X server of its own, both gone on exit, with the process in $pid.
#
#   bench_start_xvfb NAME DAT_DIR [WxH]   sets work, xpid, pid and DISPLAY; SDL on x11
#   (the screen is 1024x768 unless WxH says otherwise)
#   window_of NAME                        the first window so named, once it is there
bench_cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}

bench_start_xvfb() {
    work=$(mktemp -d "/tmp/$1.XXXXXX")
    xpid="" pid=""
    trap bench_cleanup EXIT
    cp -r "$2" "$work/dat"
    export SDL_VIDEODRIVER=x11
    exec 3>"$work/display"
    # -noreset: otherwise the X server resets as each client leaves, and the next start
    # pays for its keyboard set-up again.
    Xvfb -displayfd 3 -noreset -screen 0 "${3:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
}

# The id of the first window whose name matches $1, waited for up to 10 s; empty if none.
window_of() {
    local win=""
    for _ in $(seq 200); do
        win=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        sleep 0.05
    done
    echo "$win"
}
