#!/usr/bin/env bash
# The records screen in a real window under Xvfb, opened on a library of COPIES tampered
# entries (copies of one real game's entry claiming more than it scored) and DISTINCT
# more with key streams of their own (one key changed in each): every frame's distance
# from its 16/17 ms while the screen proves them (MORVANE_FRAME_LOG), the game's peak
# memory, and, in a second run with a screenshot every half second, how long the
# checking takes. The game is left on the screen for SECONDS in the first run.
#
#   bench/records_window.sh GAME VERIFIER DAT_DIR GOLDEN_GAME [COPIES 10000] [DISTINCT 0]
#                           [SECONDS 40]
#
# Needs xdotool, ImageMagick's import, the zstd tool and MORVANE_CHECK=tests/e2e/e2e_check.
set -euo pipefail
game=$(realpath "$1") verifier=$(realpath "$2") dat=$(realpath "$3") golden=$(realpath "$4")
copies=${5:-10000} distinct=${6:-0} secs=${7:-40}
check=${MORVANE_CHECK:?MORVANE_CHECK names tests/e2e/e2e_check}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
bench_start_xvfb morvane-records "$dat"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
lib=$work/dat/replay/library
mkdir -p "$lib"

# The real game's entry, its figures from the verifier (run on a folder of its own, so
# that the game has no last game and its title shows スタート, きろく, おわる).
mkdir -p "$work/g/dat"
cp "$golden/replay.dat" "$golden/replay_key.dat" "$work/g/"
ln -s "$work/g" "$work/g/dat/replay"
for part in image mask sound; do ln -s "$work/dat/$part" "$work/g/dat/$part"; done
"$verifier" --dir "$work/g" --json > "$work/g/figures.json"
sed -e 's/"game_over": true/"date": "2026-12-24T08:00:00Z", "version": "1.1"/' \
    "$work/g/figures.json" > "$lib/real.json"
zstd -q -19 --check "$golden/replay_key.dat" -o "$lib/real.keys.zst"
score=$(sed -n 's/^ *"score": \(-\{0,1\}[0-9]*\),\{0,1\}$/\1/p' "$lib/real.json" | head -n1)
# Every copy claims more: each would rank above the real game, so each must be proven.
awk -v n="$copies" -v s="$score" -v lib="$lib" '
    { line[NR] = $0 }
    END { for (i = 1; i <= n; ++i) { f = lib "/copy-" i ".json"
            for (j = 1; j <= NR; ++j) { l = line[j]; sub("\"score\": " s, "\"score\": " s + i, l); print l > f }
            close(f) } }' "$lib/real.json"
for i in $(seq "$copies"); do cp "$lib/real.keys.zst" "$lib/copy-$i.keys.zst"; done
for i in $(seq "$distinct"); do
    cp "$golden/replay_key.dat" "$work/keys"
    # The X key's word at frame 200 + i, flipped: another stream, the same claims.
    printf '\001' | dd of="$work/keys" bs=1 seek=$(( (200 + i) * 112 + 36 )) conv=notrunc 2>/dev/null
    zstd -q -3 "$work/keys" -o "$lib/own-$i.keys.zst"
    sed "s/\"score\": $score/\"score\": $(( score + copies + i ))/" "$lib/real.json" > "$lib/own-$i.json"
done
echo "library: $(find "$lib" -type f | wc -l) files, $(( copies + distinct )) tampered entries and the real one"

press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
open_records() {
    (cd "$work" && MORVANE_FRAME_LOG="$work/frames" exec "$game" >/dev/null 2>"$work/err") & pid=$!
    win=$(window_of '^Morvane ver1\.1$')
    [ -n "$win" ] || { echo "no game window" >&2; cat "$work/err" >&2; exit 1; }
    sleep 2
    xdotool windowfocus "$win" 2>/dev/null || true
    press Down
    press z
}
# The records screen shows: its head panel covers the title picture's top.
shown() {
    import -window "$win" "$work/shot.png"
    awk -v m="$("$check" match "$work/shot.png" "$work/dat/image/title_bg.jpg" 0 0 0 0 640 300)" \
        'BEGIN { exit !(m < 0.9) }'
}
# The line saying how far the checking is has gone: the title picture shows where it was.
checked() {
    import -window "$win" "$work/shot.png"
    awk -v m="$("$check" match "$work/shot.png" "$work/dat/image/title_bg.jpg" 0 0 140 420 360 26)" \
        'BEGIN { exit !(m >= 0.9) }'
}

# Run 1: no screenshot while it proves; the frame log over the whole run.
open_records
sleep "$secs"
checked || echo "run 1: still checking after $secs s" >&2
hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
timeout 10 "$check" close "$win" || true
bench_wait_end "$pid" 10; pid=""
awk -v hwm="$hwm" '{ t[NR] = $1 } END {
    n = NR - 1; best = -1
    for (p = 0; p < 3; ++p) {
        ok = 0; worst = 0; over = 0
        for (i = 1; i <= n; ++i) {
            d = t[i + 1] - t[i] - (((i + p) % 3 == 0) ? 16 : 17); if (d < 0) d = -d
            if (d <= 1.0) ++ok
            if (d > 20.0) ++over
            if (d > worst) worst = d
        }
        if (ok > best) { best = ok; bw = worst; bo = over }
    }
    printf "run 1: %d frames, %.2f%% within 1 ms of 16/17 ms, %d more than 20 ms off, worst %.2f ms off; peak RSS %.1f MB\n", n, 100 * best / n, bo, bw, hwm / 1024
}' "$work/frames"

# Run 2: how long the checking takes (a screenshot every half second).
open_records
t0=$(date +%s.%N)
for _ in $(seq 50); do shown && break; sleep 0.1; done
for _ in $(seq $(( secs * 2 ))); do checked && break; sleep 0.5; done
t1=$(date +%s.%N)
checked && awk -v a="$t0" -v b="$t1" 'BEGIN { printf "run 2: checked within %.1f s of Z\n", b - a }' ||
    echo "run 2: still checking after $secs s"
timeout 10 "$check" close "$win" || true
bench_wait_end "$pid" 10; pid=""
