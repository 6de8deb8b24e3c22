#!/usr/bin/env bash
# The Windows game itself, in a real window under wine on an X server of its own:
#   game.sh title      its title, screenshot, is the Linux game's title screenshot, pixel
#                      for pixel but where the two JPEG decoders round the title picture
#                      apart (stb_image and libjpeg: at most a few steps a channel)
#   game.sh error_box  a fatal error (its data missing) shows a message box, since
#                      nobody sees a windowed program's standard error; the game ends 1
#                      once it is closed
#   game.sh recorded   a whole game played with keys from xdotool, kept by the game as it
#                      keeps every game, proven by the Linux verifier with the same score
# with MORVANE_GAME_WINDOWS (morvane.exe), MORVANE_SHIPPED (the Linux game),
# VERIFIER_LINUX, MORVANE_DAT, MORVANE_CHECK and wine-run.sh's own variables.
set -euo pipefail
case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/wine-run.sh" --check || exit $?
work=$(mktemp -d /tmp/morvane-wingame.XXXXXX)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
wineserver=$(dirname "${MORVANE_WINE:-/usr/lib/wine/wine64}")/wineserver
# What a failed case leaves running in the prefix (the game, wine's services) ends too.
on_cleanup() { WINEPREFIX=$MORVANE_WINEPREFIX "$wineserver" -k 2>/dev/null || true; }

# A folder the game plays in: the game's data, an empty replay folder, its own settings.
make_home() {
    mkdir -p "$1/dat/replay"
    for part in image mask sound; do ln -s "$MORVANE_DAT/$part" "$1/dat/$part"; done
    cp "$MORVANE_DAT/icon.png" "$1/dat/"
}

# The Windows game, in the background: wine-run.sh's process is $gpid.
start_windows() {
    (cd "$work" && exec bash "$here/wine-run.sh" --timeout 400 "$MORVANE_GAME_WINDOWS" "$@" \
        >"$work/out" 2>"$work/err") &
    gpid=$!
}

# The title's window shot as NAME.png, once two shots a moment apart are the same picture
# (the first frames may still be on their way to the screen).
settled_title() {
    find_window
    local previous=""
    for _ in $(seq 40); do
        shot "$1"
        local now
        now=$(md5sum <"$work/$1.png")
        [ "$now" = "$previous" ] && return 0
        previous=$now
        sleep 0.25
    done
    fail "the title never settled"
}

# The largest difference of any channel of two shots, out of 255, and how many pixels
# differ at all.
peak() { { compare -metric PAE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

start_x
case $case_name in
title)
    mkdir -p "$work/linux" "$work/windows"
    make_home "$work/linux"
    make_home "$work/windows"
    launch "$work/linux" "$MORVANE_SHIPPED" --data-dir "$work/linux" --config "$work/linux/s.toml"
    settled_title linux
    close_game "the Linux title"
    start_windows --data-dir "Z:$work/windows" --config "Z:$work/windows/s.toml"
    settled_title windows
    close_game "the Windows title"
    size=$(identify -format '%wx%h' "$work/windows.png")
    [ "$size" = 640x480 ] || fail "the Windows window is $size"
    # stb_image and libjpeg round the title picture's inverse DCT apart by a few steps;
    # the menu's frame, its text (the same FreeType, the same face) and all else match.
    tolerance=4
    p=$(peak linux windows)
    steps=$(awk -v p="$p" 'BEGIN { printf "%d", p * 255 + 0.5 }')
    echo "Windows title against the Linux one: $(differing linux windows) pixels differ, by at most $steps of 255"
    [ "$steps" -le "$tolerance" ] || fail "the titles differ by $steps steps, more than $tolerance"
    # Only the picture differs: the menu window's box (frame and text) is the same.
    for side in linux windows; do convert "$work/$side.png" -crop 110x75+102+312 +repage "$work/$side-menu.png"; done
    [ "$(differing linux-menu windows-menu)" = 0 ] || fail "the menu windows differ"
    ;;
error_box)
    mkdir -p "$work/empty"
    unset MORVANE_NO_ERROR_DIALOG
    start_windows --data-dir "Z:$work/empty" --config "Z:$work/empty/s.toml"
    window_named '^Morvane$' "the error box"
    win=$named
    shot box
    focus "$win"
    press Return
    wait_exit "after the error box" 20
    [ "$code" = 1 ] || fail "exit code $code after a fatal error"
    grep -q 'file not exist' "$work/err" || fail "no reason on standard error"
    ls "$work/empty"/*.log >/dev/null 2>&1 || fail "no log file"
    ;;
recorded)
    make_home "$work/home"
    start_windows --data-dir "Z:$work/home" --config "Z:$work/home/s.toml"
    find_window
    library=$work/home/dat/replay/library
    # Z chooses "スタート" and confirms every result window (and toggles the siren in
    # play); Up and Down change lanes, X the livery.
    deadline=$(($(date +%s) + 240))
    i=0
    while ! ls "$library"/*.json >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "no game kept within 240 s"
        kill -0 "$gpid" 2>/dev/null || fail "the game ended during play"
        case $((i % 4)) in
        0) press z ;;
        1) press Down ;;
        2) press x ;;
        3) press Up ;;
        esac
        i=$((i + 1))
        sleep 0.3
    done
    sleep 1
    close_game "after the game"
    claimed=$(sed -n 's/.*"score": *\(-\{0,1\}[0-9]*\).*/\1/p' "$library"/*.json | head -n1)
    [ -n "$claimed" ] || fail "the kept game claims no score"
    report=$("$VERIFIER_LINUX" --dir "$work/home")
    echo "$report"
    replayed=$(printf '%s\n' "$report" | sed -n 's/^final score: //p')
    [ "$replayed" = "$claimed" ] || fail "the Linux verifier's score $replayed, the Windows game's $claimed"
    "$VERIFIER_LINUX" --dir "$work/home" --verify || fail "the Linux verifier rejects the kept game"
    echo "the game played under wine scored $claimed; the Linux verifier replays it to $replayed"
    ;;
*)
    echo "usage: game.sh title|error_box|recorded" >&2
    exit 2
    ;;
esac
