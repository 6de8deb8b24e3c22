#!/usr/bin/env bash
# Real-window tests of pause and leaving: bash shell_play.sh CASE. Needs MORVANE_PLAY (the
# game as shipped), MORVANE_LANG_GAME (the same in a chosen language), MORVANE_CHECK and
# MORVANE_DAT; MORVANE_SHOTS, when set, is a folder that keeps the screenshots.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-shell.XXXXXX)
# The game keeps its settings here, never in the player's or another test's folder.
export XDG_CONFIG_HOME="$work/config"
# and its cache of the font look-up
export XDG_CACHE_HOME="$work/cache"
# The other X client of pause_focus.
opid=""
on_cleanup() { [ -z "$opid" ] || end_process "$opid" 5; }
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

cp -r "$MORVANE_DAT" "$work/dat"
mkdir -p "$work/dat/replay"

# Only on the X11 video driver: these cases take screenshots of an X window.
export SDL_VIDEODRIVER=x11

start_game() { launch "$work" "${1:-$MORVANE_PLAY}"; }

# Pixels that differ between two screenshots.
changed() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 || true; }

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
    at_title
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
    window_named '^other-window' "the other client's window"
    other=$named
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
    press Up  # from つづける round to the last entry
    press z  # タイトルへ
    title_shown title || fail "タイトルへ did not return to the title ($m)"
    sleep 0.5
    title_shown still_title || fail "the Z of タイトルへ started a game ($m)"
    cmp -s "$work/seed.kept" "$work/dat/replay/replay.dat" || fail "the last replay's seed changed"
    cmp -s "$work/keys.kept" "$work/dat/replay/replay_key.dat" || fail "the last replay's keys changed"
    [ -z "$(find "$work/dat/replay" -name '*.tmp')" ] || fail "the unfinished game left its temporary file"
    ;;
leave_replay)
    fake_replay 3000
    start_x
    start_game
    at_title
    press Down
    press z
    seen replay medrover_normal.png 40 100 || fail "the replay did not start ($m)"
    expect_moving replay "in the replay"
    press Escape
    title_shown title || fail "Escape did not leave the replay ($m)"
    cmp -s "$work/keys.kept" "$work/dat/replay/replay_key.dat" || fail "the replay's keys changed"
    ;;
replay_end)
    # Two seconds of key data, no stage-clear window in them: a notice, then the title.
    fake_replay 120
    start_x
    start_game "$MORVANE_LANG_GAME"
    at_title
    press Down
    press z
    seen replay medrover_normal.png 40 100 || fail "the replay did not start ($m)"
    t0=$(date +%s)
    sleep 2.5
    shot notice
    title_shown title || fail "the replay did not end by itself ($m)"
    (( $(date +%s) - t0 <= 8 )) || fail "the replay took too long to end"
    ;;
options_rebind)
    # The siren (and choice) moved from Z to Return in the options window: saved in the
    # settings file at once, and from then on Return starts the game and sounds the siren.
    settings="$XDG_CONFIG_HOME/morvane/settings.toml"
    start_x
    start_game
    at_title
    press F2
    sleep 0.3
    shot options
    title_shown options_check && fail "F2 did not open the options over the title"
    # From the first row (volume): eight settings, how to play, up, down, then the siren.
    for _ in $(seq 11); do press Down; done
    press z
    press Return
    for _ in $(seq 50); do
        [ -f "$settings" ] && sed -n '/^\[keys\]/,/^\[pad\]/p' "$settings" | grep -x 'z = \["Return"\]' >/dev/null && break
        sleep 0.1
    done
    sed -n '/^\[keys\]/,/^\[pad\]/p' "$settings" | grep -x 'z = \["Return"\]' >/dev/null ||
        fail "the settings file does not bind the siren to Return: $(cat "$settings" 2>/dev/null)"
    press Escape
    title_shown closed || fail "Escape did not close the options ($m)"
    press z
    sleep 0.5
    title_shown still_title || fail "Z, no longer bound, still chose an entry ($m)"
    press Return
    seen start medrover_normal.png 40 100 || fail "Return did not start a game ($m)"
    press Return
    seen siren medrover_normal_on.png 40 100 || fail "Return did not sound the siren ($m)"
    close_game "after the rebinding"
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
        stop_game
        stop_x
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
