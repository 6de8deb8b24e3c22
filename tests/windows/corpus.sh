#!/usr/bin/env bash
# The Windows verifier against the Linux one on recorded games:
#   corpus.sh golden GAME...   each golden game's last-game report, byte for byte
#   corpus.sh library DIR MIN  a replay library of at least MIN entries (make_corpus),
#                              --verify (text and JSON) and --list, byte for byte, every
#                              entry proven; the time per game of each, less wine's start
# with VERIFIER_LINUX, VERIFIER_WINDOWS (the .exe), MORVANE_DAT and wine-run.sh's own
# variables in the environment. Line ends aside: the Windows program writes CRLF.
set -euo pipefail
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/wine-run.sh" --check || exit $?
work=$(mktemp -d /tmp/morvane-corpus.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wine_run() { bash "$here/wine-run.sh" --timeout 600 "$VERIFIER_WINDOWS" "$@"; }
now() { date +%s.%N; }

# Both verifiers on one folder with the same arguments; NAME.linux and NAME.windows.
both() {
    local name=$1 dir=$2
    shift 2
    local code=0
    "$VERIFIER_LINUX" --dir "$dir" "$@" >"$work/$name.linux" 2>"$work/$name.linux.err" || code=$?
    local wcode=0
    wine_run --dir "Z:$dir" "$@" >"$work/$name.raw" 2>"$work/$name.windows.err" || wcode=$?
    tr -d '\r' <"$work/$name.raw" >"$work/$name.windows"
    [ "$code" = "$wcode" ] || fail "$name: exit status $code on Linux, $wcode on Windows"
    cmp -s "$work/$name.linux" "$work/$name.windows" || {
        diff -u "$work/$name.linux" "$work/$name.windows" | head -20 >&2
        fail "$name: the Windows verifier's output differs from the Linux one's"
    }
    return "$code"
}

case $mode in
golden)
    for game in "$@"; do
        dir=$work/$(basename "$game")
        mkdir -p "$dir/dat/replay"
        for part in image mask sound; do ln -s "$MORVANE_DAT/$part" "$dir/dat/$part"; done
        cp "$game/replay.dat" "$game/replay_key.dat" "$dir/dat/replay/"
        both "$(basename "$game")" "$dir" || fail "$(basename "$game"): the verifiers failed"
        cmp -s "$work/$(basename "$game").linux" "$game/expected.txt" ||
            fail "$(basename "$game"): not the expected report"
        echo "$(basename "$game"): the same report on both"
    done
    ;;
library)
    dir=$1 least=$2
    entries=$(find "$dir/dat/replay/library" -name '*.json' | wc -l)
    [ "$entries" -ge "$least" ] || fail "the corpus holds $entries games, fewer than $least"
    both verify "$dir" --verify || fail "an entry did not verify"
    oks=$(grep -c '^ok ' "$work/verify.linux" || true)
    [ "$oks" = "$entries" ] || fail "$oks of $entries entries proven"
    both verify_json "$dir" --verify --json
    both list "$dir" --list
    # The time per game on each system: the --verify run less the program's start, the
    # median of three. wine's own start-up (its server and services, seconds that vary
    # with the machine's load) is out of both: one server is kept up for these runs.
    export WINEPREFIX=$MORVANE_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine=${MORVANE_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
    wineserver=$(dirname "$wine")/wineserver
    "$wineserver" -p60
    trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
    timeout 120 "$wine" "$VERIFIER_WINDOWS" --version >/dev/null
    # Into a file, as a program reading the report has it.
    ms() { local t0 t1; t0=$(date +%s%N); "$@" >"$work/timed.out"; t1=$(date +%s%N); echo $(((t1 - t0) / 1000)); }
    for _ in 1 2 3; do
        echo "$(ms "$VERIFIER_LINUX" --version) $(ms "$VERIFIER_LINUX" --dir "$dir" --verify)" \
            "$(ms timeout 120 "$wine" "$VERIFIER_WINDOWS" --version)" \
            "$(ms timeout 600 "$wine" "$VERIFIER_WINDOWS" --dir "Z:$dir" --verify)"
    done >"$work/times"
    "$wineserver" -k 2>/dev/null || true
    awk -v n="$entries" '{ l[NR] = ($2 - $1) / n / 1000; w[NR] = ($4 - $3) / n / 1000; s[NR] = $3 / 1000 }
        function median(a,  b, i, j, t) {
            for (i = 1; i <= 3; i++) b[i] = a[i]
            for (i = 1; i <= 3; i++) for (j = i + 1; j <= 3; j++) if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t }
            return b[2]
        }
        END {
            linux = median(l); windows = median(w)
            printf "%d games agree; per game: Linux %.2f ms, Windows under wine %.2f ms (%.2fx); a Windows program starts in %.0f ms once wine is up\n",
                n, linux, windows, windows / linux, median(s)
        }' "$work/times"
    ;;
*)
    echo "usage: corpus.sh golden GAME... | library DIR MIN" >&2
    exit 2
    ;;
esac
