#!/usr/bin/env bash
# Real-window tests of pause and leaving: bash shell_play.sh CASE. Needs MORVANE_PLAY (the
# game as shipped), MORVANE_LANG_GAME (the same in a chosen language), MORVANE_CHECK and
# MORVANE_DAT; MORVANE_SHOTS, when set, is a folder that keeps the screenshots.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-shell.XXXXXX)
# The game keeps its settings here, never in the player's or another test's folder.
export XDG_CONFIG_HOME="$work/config"
xpid=""
gpid=""
opid=""
cleanup() {
    [ -n "$opid" ] && kill "$opid" 2>/dev/null || true
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL ($case_name): $*" >&2
    [ -f "$work/err" ] && sed 's/^/  game stderr: /' "$work/err" >&2
    exit 1
}

cp -r "$MORVANE_DAT" "$work/dat"
mkdir -p "$work/dat/replay"

start_x() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$work/display")"
    export SDL_VIDEODRIVER=x11
}

start_game() {
    (cd "$work" && exec "${1:-$MORVANE_PLAY}" >"$work/out" 2>"$work/err") &
    gpid=$!
}

find_window() {
    win=""
    for _ in $(seq 200); do
        win=$(xdotool search --name '^Morvane ver1\.1$' 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        kill -0 "$gpid" 2>/dev/null || fail "the game ended before its window opened"
        sleep 0.05
    done
    [ -n "$win" ] || fail "no window titled 'Morvane ver1.1'"
    focus "$win"
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }

press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.05
}

shot() {
    import -window "$win" "$work/$1.png"
    if [ -n "${MORVANE_SHOTS:-}" ]; then mkdir -p "$MORVANE_SHOTS" && cp "$work/$1.png" "$MORVANE_SHOTS/"; fi
}

match() { "$MORVANE_CHECK" match "$work/$1.png" "$work/dat/image/$2" "${@:3}"; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

seen() {
    for _ in $(seq 25); do
        shot "$1"
        m=$(match "$@")
        at_least "$m" 0.9 && return 0
        sleep 0.2
    done
    return 1
}

# Pixels that differ between two screenshots.
changed() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 || true; }
brightness() { convert "$work/$1.png" -colorspace Gray -format "%[fx:mean]" info:; }

# The play field moves: two screenshots half a second apart differ.
expect_moving() {
    shot "$1_a"; sleep 0.5; shot "$1_b"
    n=$(changed "$1_a" "$1_b")
    [ "$n" -gt 1000 ] || fail "$2: the play field did not move ($n pixels changed)"
}

# Held: two screenshots a second apart are the same picture, dimmed against $1's.
expect_paused() {
    sleep 0.3
    shot "$2_a"; sleep 1; shot "$2_b"
    n=$(changed "$2_a" "$2_b")
    [ "$n" = 0 ] || fail "$3: the play field moved while paused ($n pixels changed)"
    at_least "$(brightness "$1")" "$(awk -v b="$(brightness "$2_a")" 'BEGIN { print b * 1.4 }')" ||
        fail "$3: the paused field is not dimmed"
}

# A finished game's files, made up: a seed and some frames of no key.
fake_replay() {
    printf '\x07\x00\x00\x00' >"$work/dat/replay/replay.dat"
    head -c $(( 112 * $1 )) /dev/zero >"$work/dat/replay/replay_key.dat"
    cp "$work/dat/replay/replay.dat" "$work/seed.kept"
    cp "$work/dat/replay/replay_key.dat" "$work/keys.kept"
}

start_playing() {
    start_x
    start_game "${1:-}"
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    press z
    seen start medrover_normal.png 40 100 || fail "Z did not start a game ($m)"
}

case "$case_name" in
pause_escape)
    start_playing
    expect_moving play "in play"
    # Escape pauses; the Pause key and P do too; Escape again continues.
    for key in Escape Pause p; do
        press "$key"
        expect_paused play_a "paused_$key" "$key"
        press Escape
        expect_moving "resumed_$key" "after Escape closed the pause opened by $key"
    done
    ;;
pause_focus)
    start_playing
    expect_moving play "in play"
    # Another X client takes the keyboard focus: the game pauses and stays paused
    # when the focus comes back, until the player continues.
    convert -size 100x80 xc:gray "$work/other.png"
    display -title other-window -geometry +650+10 "$work/other.png" &
    opid=$!
    other=""
    for _ in $(seq 100); do
        other=$(xdotool search --name '^other-window' 2>/dev/null | head -n1 || true)
        [ -n "$other" ] && break
        sleep 0.05
    done
    [ -n "$other" ] || fail "the other window did not open"
    focus "$other"
    expect_paused play_a lost "focus moved to another window"
    focus "$win"
    expect_paused play_a back "focus back (still paused until the player continues)"
    press z  # つづける
    expect_moving resumed "after つづける"
    ;;
leave_title)
    fake_replay 500
    start_playing
    expect_moving play "in play"
    press Escape
    expect_paused play_a paused "Escape"
    press Down
    press z  # タイトルへ
    seen title title_bg.jpg 0 0 0 0 640 300 || fail "タイトルへ did not return to the title ($m)"
    sleep 0.5
    seen still_title title_bg.jpg 0 0 0 0 640 300 || fail "the Z of タイトルへ started a game ($m)"
    cmp -s "$work/seed.kept" "$work/dat/replay/replay.dat" || fail "the last replay's seed changed"
    cmp -s "$work/keys.kept" "$work/dat/replay/replay_key.dat" || fail "the last replay's keys changed"
    [ -z "$(find "$work/dat/replay" -name '*.tmp')" ] || fail "the unfinished game left its temporary file"
    ;;
leave_replay)
    fake_replay 3000
    start_x
    start_game
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    press Down
    press z
    seen replay medrover_normal.png 40 100 || fail "the replay did not start ($m)"
    expect_moving replay "in the replay"
    press Escape
    seen title title_bg.jpg 0 0 0 0 640 300 || fail "Escape did not leave the replay ($m)"
    cmp -s "$work/keys.kept" "$work/dat/replay/replay_key.dat" || fail "the replay's keys changed"
    ;;
replay_end)
    # Two seconds of key data, no stage-clear window in them: a notice, then the title.
    fake_replay 120
    start_x
    start_game "$MORVANE_LANG_GAME"
    find_window
    seen menu title_bg.jpg 0 0 0 0 640 300 || fail "no title picture ($m)"
    press Down
    press z
    seen replay medrover_normal.png 40 100 || fail "the replay did not start ($m)"
    t0=$(date +%s)
    sleep 2.5
    shot notice
    seen title title_bg.jpg 0 0 0 0 640 300 || fail "the replay did not end by itself ($m)"
    (( $(date +%s) - t0 <= 8 )) || fail "the replay took too long to end"
    ;;
pause_shots)
    # The pause window in both languages, kept for a look when MORVANE_SHOTS is set.
    for lang in ja en; do
        export MORVANE_E2E_LANG=$lang
        start_playing "$MORVANE_LANG_GAME"
        expect_moving play "in play ($lang)"
        press Escape
        expect_paused play_a "pause_$lang" "Escape ($lang)"
        press equal
        shot "volume_$lang"
        kill "$gpid"; wait "$gpid" 2>/dev/null || true; gpid=""
        kill "$xpid"; wait "$xpid" 2>/dev/null || true; xpid=""
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
