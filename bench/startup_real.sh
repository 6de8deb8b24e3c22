#!/usr/bin/env bash
# Start-up of the real game binary to its first flip, from its exec, against the bare
# program of bench_startup (same window, audio and font, software renderer) started the
# same way; alternately, in one Xvfb. Default settings (a fresh settings folder).
#
#   bench/startup_real.sh GAME BENCH_STARTUP DAT_DIR [runs, default 15] [OTHER_GAME]
#
# Prints the medians and ranges in ms and the ratio; OTHER_GAME (an older build, with
# MORVANE_FIRST_FLIP_LOG) is timed in the same rounds too.
set -euo pipefail
game=$(realpath "$1") bench=$(realpath "$2") dat=$(realpath "$3") runs=${4:-15}
other=${5:+$(realpath "$5")}
source "$(dirname "$0")/lib.sh"
bench_start_xvfb morvane-startup "$dat"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

# ms from the exec of "$@" (run in the work folder) to the time it writes to $log
once() {
    local log="$work/flip" t0 t1
    rm -f "$log"
    t0=$(date +%s%N)
    (cd "$work" && MORVANE_FIRST_FLIP_LOG="$log" exec "$@" >/dev/null 2>&1) & pid=$!
    for _ in $(seq 400); do [ -s "$log" ] && break; sleep 0.005; done
    bench_stop "$pid"
    pid=""
    [ -s "$log" ] || { echo "no first flip: $*" >&2; exit 1; }
    t1=$(head -n1 "$log")
    echo $(( (t1 - t0) / 1000 ))
}

# The bare program is told the font file, as a program that knows its font would be.
font=$(fc-match -f '%{file}' IPAGothic)
# The first start fills the caches (the font look-up's too): not counted.
once "$game" >/dev/null
: >"$work/game.txt"; : >"$work/bare.txt"; : >"$work/other.txt"
for _ in $(seq "$runs"); do
    once "$bench" --bare-once "$work/flip" "$font" >>"$work/bare.txt"
    once "$game" >>"$work/game.txt"
    if [ -n "$other" ]; then once "$other" >>"$work/other.txt"; fi
done
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'; }
read -r gm glo ghi <<<"$(stats "$work/game.txt")"
read -r bm blo bhi <<<"$(stats "$work/bare.txt")"
awk -v gm="$gm" -v glo="$glo" -v ghi="$ghi" -v bm="$bm" -v blo="$blo" -v bhi="$bhi" -v n="$runs" \
    'BEGIN { printf "exec to first flip: game %.1f ms (%.1f-%.1f), bare %.1f ms (%.1f-%.1f), ratio %.2f (median of %d)\n", gm, glo, ghi, bm, blo, bhi, gm / bm, n }'
if [ -n "$other" ]; then
    read -r om olo ohi <<<"$(stats "$work/other.txt")"
    awk -v om="$om" -v olo="$olo" -v ohi="$ohi" -v bm="$bm" \
        'BEGIN { printf "other game %.1f ms (%.1f-%.1f), ratio %.2f\n", om, olo, ohi, om / bm }'
fi
