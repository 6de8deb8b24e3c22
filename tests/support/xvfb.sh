# shellcheck shell=bash
# The one way the tests and the benchmarks get an X server of their own (sourced).
#
#   xvfb_start [WxH]        starts Xvfb (1024x768 unless WxH says otherwise) on a display
#                           the server picks itself (-displayfd), so that servers started
#                           side by side never race for one; waits for it at most
#                           $XVFB_WAIT s (10); exports DISPLAY. Its pid is $xvfb_pid.
#   xvfb_stop               ends the server and waits for it (bounded); none running is fine.
#   wm_start PROBE          runs the window manager of the tests (openbox, with the
#                           configuration beside this file) on it, and waits until PROBE
#                           (x_probe) finds it managing the screen; fails when it does not.
#   wm_stop                 ends the window manager.
#   reserve_display PROBE   sets $reserved_display to a display name (":N") that no X
#                           server answers, kept so while the script runs (PROBE, x_probe,
#                           holds the number's lock file and abstract socket).
#   end_process PID SECONDS ends a child of this shell: SIGTERM, SIGKILL after SECONDS.
#   process_gone PID        answers 0 once the process has ended (reaped or not).
#   bounded SECONDS WHAT COMMAND [ARG...]
#                           runs COMMAND for at most SECONDS; when it had to be stopped,
#                           says on standard error what was waited for, and answers 124.
#   xvfb_cleanup            all of the above undone: for the script's EXIT trap.
#
# Call these in the script's own shell, not in a subshell: the server, the manager and the
# display's holder get the parent-death signal, so they end with the shell that started
# them however it ends (a kill -9 or a test time-out included) and none is left behind.
# -noreset: a client that leaves must not leave the next one a server that is starting over.

xvfb_pid=""
wm_pid=""
xvfb_dir=""
xvfb_holders=()
# shellcheck disable=SC2034  # the callers' to read
reserved_display=""
xvfb_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

process_gone() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

end_process() {
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for ((i = 0; i < $2 * 20; ++i)); do
        process_gone "$pid" && break
        sleep 0.05
    done
    process_gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

xvfb_scratch() {
    [ -n "$xvfb_dir" ] || xvfb_dir=$(mktemp -d /tmp/morvane-x.XXXXXX)
}

xvfb_start() {
    local size=${1:-1024x768} wait=${XVFB_WAIT:-10} i
    [ -z "$xvfb_pid" ] || { echo "xvfb_start: a server of this script already runs" >&2; return 1; }
    xvfb_scratch
    : >"$xvfb_dir/display"
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
        3>"$xvfb_dir/display" >"$xvfb_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The server writes its display number once it takes connections.
    for ((i = 0; i < wait * 20; ++i)); do
        [ -s "$xvfb_dir/display" ] && break
        if process_gone "$xvfb_pid"; then
            echo "xvfb_start: Xvfb ended before it gave a display:" >&2
            tail -n 5 "$xvfb_dir/xvfb.log" >&2
            wait "$xvfb_pid" 2>/dev/null || true
            xvfb_pid=""
            return 1
        fi
        sleep 0.05
    done
    if [ ! -s "$xvfb_dir/display" ]; then
        echo "xvfb_start: gave up after $wait s waiting for Xvfb to give its display number" >&2
        xvfb_stop
        return 1
    fi
    DISPLAY=":$(head -n1 "$xvfb_dir/display")"
    export DISPLAY
}

xvfb_stop() {
    wm_stop
    [ -n "$xvfb_pid" ] || return 0
    end_process "$xvfb_pid" 5
    xvfb_pid=""
}

wm_start() {
    local probe=$1
    [ -n "$xvfb_pid" ] || { echo "wm_start: no X server of this script" >&2; return 1; }
    # The manager's own files (its session log, a user's configuration) stay out of the
    # player's folders and cannot change what the tests see.
    mkdir -p "$xvfb_dir/wm"
    XDG_CONFIG_HOME="$xvfb_dir/wm" XDG_CACHE_HOME="$xvfb_dir/wm" XDG_DATA_HOME="$xvfb_dir/wm" \
        setpriv --pdeathsig TERM openbox --sm-disable --config-file "$xvfb_support/openbox.xml" \
        >"$xvfb_dir/wm.log" 2>&1 &
    wm_pid=$!
    if ! bounded 20 "openbox to manage the screen" "$probe" wm >"$xvfb_dir/wm.name"; then
        echo "wm_start: openbox does not manage the screen; its output:" >&2
        tail -n 10 "$xvfb_dir/wm.log" >&2
        wm_stop
        return 1
    fi
    echo "window manager: $(cat "$xvfb_dir/wm.name")"
}

wm_stop() {
    [ -n "$wm_pid" ] || return 0
    end_process "$wm_pid" 5
    wm_pid=""
}

reserve_display() {
    local probe=$1 i
    xvfb_scratch
    setpriv --pdeathsig TERM "$probe" unanswered >"$xvfb_dir/unanswered" &
    xvfb_holders+=($!)
    for ((i = 0; i < 100; ++i)); do
        if [ -s "$xvfb_dir/unanswered" ]; then
            # shellcheck disable=SC2034
            reserved_display=$(head -n1 "$xvfb_dir/unanswered")
            return 0
        fi
        process_gone "${xvfb_holders[-1]}" && break
        sleep 0.05
    done
    echo "reserve_display: $probe gave no display name that no server answers" >&2
    return 1
}

bounded() {
    local seconds=$1 what=$2 code=0
    shift 2
    timeout --kill-after=2 "$seconds" "$@" || code=$?
    if [ "$code" = 124 ] || [ "$code" = 137 ]; then
        echo "gave up after $seconds s waiting for $what ($*)" >&2
        return 124
    fi
    return "$code"
}

xvfb_cleanup() {
    xvfb_stop
    local holder
    for holder in "${xvfb_holders[@]}"; do end_process "$holder" 5; done
    xvfb_holders=()
    [ -z "$xvfb_dir" ] || rm -rf "$xvfb_dir"
    xvfb_dir=""
}
