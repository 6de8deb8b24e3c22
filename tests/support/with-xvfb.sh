#!/usr/bin/env bash
# Runs a command on a fresh Xvfb of its own: the server picks a free display itself
# (-displayfd), so tests started side by side never race for one the way xvfb-run -a
# can, and it does not reset when its last client leaves (-noreset), so a test that
# closes its window and opens another never meets a server that is starting over. The
# server ends with the command; the command's exit code is kept.
#   with-xvfb.sh COMMAND [ARG...]
set -euo pipefail
work=$(mktemp -d /tmp/morvane-xvfb.XXXXXX)
xpid=""
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xpid" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
set +e
"$@"
code=$?
set -e
exit "$code"
