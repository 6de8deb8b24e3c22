#!/usr/bin/env bash
# Runs a command on a fresh X server of its own (tests/support/xvfb.sh), with the tests'
# window manager on it when asked. The server and the manager end with the command; the
# command's exit code is kept.
#   with-xvfb.sh [--wm X_PROBE] COMMAND [ARG...]
# --wm: openbox manages the screen before the command starts (X_PROBE proves it), or the
# run fails; MORVANE_WM then names the manager for the command, and the manager must still
# run when the command ends.
set -euo pipefail
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
probe=""
if [ "${1:-}" = --wm ]; then
    probe=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [--wm X_PROBE] COMMAND [ARG...]" >&2; exit 2; }

child=""
finish() {
    [ -z "$child" ] || end_process "$child" 5
    xvfb_cleanup
}
trap finish EXIT
# A signal ends the command too, at once: the script is not held by a command it waits on.
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 130' INT

xvfb_start 1024x768
if [ -n "$probe" ]; then
    wm_start "$probe"
    MORVANE_WM=$(cat "$xvfb_dir/wm.name")
    export MORVANE_WM
fi
# The command too ends with this script, however it ends.
setpriv --pdeathsig TERM "$@" &
child=$!
code=0
wait "$child" || code=$?
child=""
if [ -n "$probe" ] && ! "$probe" wm --now >/dev/null; then
    echo "with-xvfb: the window manager was gone when the command ended" >&2
    [ "$code" != 0 ] || code=1
fi
exit "$code"
