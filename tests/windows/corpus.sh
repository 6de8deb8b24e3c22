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
    # The time per game: the whole --verify run less the program's start (for wine, its
    # own start-up), on each system.
    t0=$(now); "$VERIFIER_LINUX" --version >/dev/null; t1=$(now)
    "$VERIFIER_LINUX" --dir "$dir" --verify >/dev/null; t2=$(now)
    wine_run --version >/dev/null; t3=$(now)
    wine_run --dir "Z:$dir" --verify >/dev/null; t4=$(now)
    awk -v n="$entries" -v ls="$t0" -v l1="$t1" -v l2="$t2" -v w1="$t3" -v w2="$t4" 'BEGIN {
        linux = ((l2 - l1) - (l1 - ls)) / n * 1000
        windows = ((w2 - w1) - (w1 - l2)) / n * 1000
        printf "%d games agree; per game: Linux %.2f ms, Windows under wine %.2f ms (%.2fx); wine start-up %.2f s\n",
            n, linux, windows, windows / linux, w1 - l2
    }'
    ;;
*)
    echo "usage: corpus.sh golden GAME... | library DIR MIN" >&2
    exit 2
    ;;
esac
