# shellcheck shell=bash
# A Wayland compositor for real-window tests (sourced after xvfb.sh): weston's x11 backend,
# its output an X window on the test's own X server (weston's headless backend crashes
# SDL as it starts). Software rendering, no panel, a black background, so a 640x480
# window on a 640x480 output sits at (0, 0).
#
#   weston_start WxH   starts it on $DISPLAY with a runtime folder of its own; waits for
#                      its socket at most 10 s; exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY
#                      for its clients. Its pid is $weston_pid.
#   weston_shot FILE   the output as the compositor shows it (weston-screenshooter).
#   weston_focus       gives weston's X window the keyboard focus, so that xdotool's keys
#                      reach the Wayland client weston gives them to.
#   weston_stop        ends it; none running is fine.
weston_pid=""
weston_dir=""

weston_start() {
    local size=$1
    weston_dir=$(mktemp -d /tmp/morvane-weston.XXXXXX)
    chmod 700 "$weston_dir"
    cat >"$weston_dir/weston.ini" <<'INI'
[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff000000
locking=false
startup-animation=none
INI
    export XDG_RUNTIME_DIR=$weston_dir
    # --debug: weston 10 lets weston-screenshooter take pictures only then.
    weston --backend=x11-backend.so --shell=desktop-shell.so --use-pixman --debug \
        --socket=wayland-morvane --width="${size%x*}" --height="${size#*x}" \
        --config="$weston_dir/weston.ini" >"$weston_dir/log" 2>&1 &
    weston_pid=$!
    local i
    for ((i = 0; i < 200; ++i)); do
        [ -S "$weston_dir/wayland-morvane" ] && break
        process_gone "$weston_pid" && break
        sleep 0.05
    done
    if [ ! -S "$weston_dir/wayland-morvane" ]; then
        echo "weston did not start within 10 s:" >&2
        sed 's/^/  weston: /' "$weston_dir/log" >&2
        return 1
    fi
    export WAYLAND_DISPLAY=wayland-morvane
}

weston_shot() {
    local dir
    dir=$(mktemp -d "$weston_dir/shot.XXXXXX")
    (cd "$dir" && timeout 10 weston-screenshooter) || return 1
    mv "$dir"/wayland-screenshot*.png "$1" && rmdir "$dir"
}

weston_focus() {
    local window
    # Named only in _NET_WM_NAME, which xdotool's --name does not read: found by class.
    window=$(timeout 5 xdotool search --class '^Weston Compositor$' | head -n1)
    [ -n "$window" ] || return 1
    timeout 10 xdotool windowfocus --sync "$window" || timeout 5 xdotool windowfocus "$window"
}

weston_stop() {
    [ -z "$weston_pid" ] || end_process "$weston_pid" 5
    weston_pid=""
    [ -z "$weston_dir" ] || rm -rf "$weston_dir"
    weston_dir=""
    unset WAYLAND_DISPLAY
}
