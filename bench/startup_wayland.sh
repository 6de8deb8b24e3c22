#!/usr/bin/env bash
# Start-up of the game to its first flip on Wayland (weston's x11 backend, software
# rendering, as on a machine without a GPU) against the same build on X11, in one run:
# the same X server, the game on it directly and through the compositor nested in it,
# alternately. Default settings (a fresh settings folder).
#
#   bench/startup_wayland.sh GAME DAT_DIR [runs, default 15]
#
# Prints each one's median and range in ms and the ratio.
set -euo pipefail
game=$(realpath "$1") dat=$(realpath "$2") runs=${3:-15}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../tests/support/weston.sh"
bench_start_xvfb morvane-startup-wayland "$dat"
unset SDL_VIDEODRIVER  # each run's display chooses its driver, as for a player
trap 'weston_stop; bench_cleanup' EXIT
weston_start 800x600
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
display=$DISPLAY

# ms from the exec of the game (on X11: only DISPLAY named; on Wayland: only
# WAYLAND_DISPLAY) to its first flip.
once() {
    local log="$work/flip" t0 t1
    rm -f "$log"
    t0=$(date +%s%N)
    if [ "$1" = x11 ]; then
        (cd "$work" && exec env -u WAYLAND_DISPLAY DISPLAY="$display" MORVANE_FIRST_FLIP_LOG="$log" \
            "$game" >/dev/null 2>&1) &
    else
        (cd "$work" && exec env -u DISPLAY MORVANE_FIRST_FLIP_LOG="$log" "$game" >/dev/null 2>&1) &
    fi
    pid=$!
    for _ in $(seq 2000); do [ -s "$log" ] && break; sleep 0.005; done
    bench_stop "$pid"
    pid=""
    [ -s "$log" ] || { echo "no first flip on $1" >&2; exit 1; }
    t1=$(head -n1 "$log")
    echo $(((t1 - t0) / 1000))
}

# The first start of each fills the caches (the font look-up's too): not counted.
once x11 >/dev/null
once wayland >/dev/null
: >"$work/x11.txt"
: >"$work/wayland.txt"
for _ in $(seq "$runs"); do
    once x11 >>"$work/x11.txt"
    once wayland >>"$work/wayland.txt"
done
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'; }
read -r xm xlo xhi <<<"$(stats "$work/x11.txt")"
read -r wm wlo whi <<<"$(stats "$work/wayland.txt")"
awk -v xm="$xm" -v xlo="$xlo" -v xhi="$xhi" -v wm="$wm" -v wlo="$wlo" -v whi="$whi" -v n="$runs" \
    'BEGIN { printf "exec to first flip: Wayland %.1f ms (%.1f-%.1f), X11 %.1f ms (%.1f-%.1f), ratio %.2f (median of %d)\n", wm, wlo, whi, xm, xlo, xhi, wm / xm, n }'
