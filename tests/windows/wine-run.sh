#!/usr/bin/env bash
# Runs a Windows program under wine64 the way the suite does, and ends with its exit
# status:
#   wine-run.sh [--timeout SECONDS] PROGRAM.exe [ARG...]
#   wine-run.sh --check        only whether wine is there (0, or 77 with the reason)
# The wine prefix is MORVANE_WINEPREFIX (inside the build tree), made on first use; wine
# is MORVANE_WINE, else wine64 from PATH or Debian's /usr/lib/wine/wine64. Without wine
# the run is skipped: exit 77 (the tests' SKIP_RETURN_CODE) with the reason on stderr.
# A program that wants a window gets the X server of DISPLAY (tests/support/with-xvfb.sh
# makes one; a caller without a window unsets it). Whatever the program
# leaves running in the prefix (wine's own services) is ended with it, so nothing stays
# bound to a display that is about to go.
set -euo pipefail
limit=60 check=false
if [ "${1:-}" = "--check" ]; then
    check=true
elif [ "${1:-}" = "--timeout" ]; then
    limit=$2
    shift 2
fi
$check || [ $# -ge 1 ] || { echo "usage: wine-run.sh [--timeout SECONDS] PROGRAM.exe [ARG...]" >&2; exit 2; }

wine=${MORVANE_WINE:-}
if [ -z "$wine" ]; then
    wine=$(command -v wine64 || true)
    [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
fi
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "SKIP: wine64 is not installed, so the Windows build cannot run here (scripts/deps --test installs it)" >&2
    exit 77
fi
$check && exit 0
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)

: "${MORVANE_WINEPREFIX:?the wine prefix to use}"
export WINEPREFIX=$MORVANE_WINEPREFIX
# Quiet, and no offer to fetch wine's .NET and HTML engines: nothing here uses them.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# A new prefix takes wine some seconds to make; tests that start together wait for
# the first one.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 8>"$WINEPREFIX.lock"
flock 8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-run: making the wine prefix $WINEPREFIX" >&2
    env -u DISPLAY timeout -k 5 300 "$wine" wineboot --init >/dev/null 2>&1 ||
        { echo "wine-run: wineboot could not make $WINEPREFIX" >&2; exit 1; }
    "$wineserver" -w
fi
flock -u 8

set +e
timeout -k 5 "$limit" "$wine" "$@"
code=$?
set -e
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
[ "$code" -eq 124 ] && echo "wine-run: $1 did not end within $limit s" >&2
exit "$code"
