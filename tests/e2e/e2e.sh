#!/usr/bin/env bash
# Real-window tests: bash e2e.sh CASE. Needs MORVANE_GAME, MORVANE_CHECK, MORVANE_DAT
# (and MORVANE_REPLAY for the whole game, MORVANE_SHIPPED for the game exactly as
# built) in the environment.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-e2e.XXXXXX)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

cp -r "$MORVANE_DAT" "$work/dat"
# Standard error is not a terminal here: no fatal error may wait on a message box.
export MORVANE_NO_ERROR_DIALOG=1
# The settings file of every run is the test's own, never the user's.
export XDG_CONFIG_HOME="$work/config"
# and its cache of the font look-up
export XDG_CACHE_HOME="$work/cache"
settings="$XDG_CONFIG_HOME/morvane/settings.toml"

start_game() { launch "$work" "$MORVANE_GAME" "$@"; }

# The shipped binary as the README starts it, from the folder that holds dat/.
start_shipped() { launch "$work" "$MORVANE_SHIPPED" "$@"; }

# Waits up to 5 s for the settings file to hold fullscreen = VALUE.
saved_as() {
    for _ in $(seq 50); do
        grep -qx "fullscreen = $1" "$settings" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 s for the game's $1-th "final score:" line, holding G (8x in a
# replay); answers the score in $score.
final_score_at_8x() {
    deadline=$(( $(date +%s) + $2 ))
    within 10 "key g to go down" xdotool keydown g
    while [ "$(grep -c '^final score:' "$work/out" || true)" -lt "$1" ]; do
        [ "$(date +%s)" -lt "$deadline" ] || { xdotool keyup g; fail "no game over within $2 s at 8x"; }
        kill -0 "$gpid" 2>/dev/null || fail "the game ended during the replay"
        sleep 0.2
    done
    within 10 "key g to come up" xdotool keyup g
    score=$(sed -n 's/^final score: //p' "$work/out" | sed -n "$1p")
}

# On the records screen (just chosen on the title), plays its first entry. The screen
# proves its entries by re-simulation while it shows, a line below the table saying so:
# wait for the title to go, then for that line to go, before Z.
play_first_record() {
    for _ in $(seq 50); do
        shot records
        at_least "$(match records title_bg.jpg 0 0 0 0 640 300)" 0.9 || break
        sleep 0.2
    done
    # The screen dims the title picture behind its table (150 of 255 black over it).
    [ -f "$work/title_dimmed.png" ] ||
        convert "$work/dat/image/title_bg.jpg" -fill black -colorize 58.8% "$work/title_dimmed.png"
    seen records_proven ../../title_dimmed.png 0 0 140 420 360 26 ||
        fail "the records were not proven ($m)"
    sleep 0.3
    press z
}

# A library entry of a golden game, made with the zstd tool and the verifier's figures.
golden_entry() {
    local game=$MORVANE_GOLDEN/$1 lib=$work/dat/replay/library
    mkdir -p "$lib" "$work/g"
    cp "$game/replay.dat" "$game/replay_key.dat" "$work/g/"
    mkdir -p "$work/g/dat" && ln -sfn "$work/g" "$work/g/dat/replay"
    for part in image mask sound; do ln -sfn "$work/dat/$part" "$work/g/dat/$part"; done
    "$MORVANE_REPLAY" --dir "$work/g" --json > "$work/g/figures.json"
    zstd -q -19 --check "$game/replay_key.dat" -o "$lib/$1.keys.zst"
    sed -e 's/"game_over": true/"date": "2026-12-24T08:00:00Z", "version": "1.1"/' \
        "$work/g/figures.json" > "$lib/$1.json"
}

case "$case_name" in
title)
    start_x
    start_game
    find_window
    geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "640x480" ] || fail "window is $geometry, not 640x480"
    title_shown title || fail "title picture not shown (match $m)"
    m=$(match title title_bg.jpg 0 0 100 310 150 80)
    at_least 0.5 "$m" || fail "no menu window at (100, 310) (title match $m there)"
    # Two entries make the window 80 px high: the picture shows again below it.
    m=$(match title title_bg.jpg 0 0 100 395 150 30)
    at_least "$m" 0.95 || fail "menu window taller than two entries (match $m below it)"
    ;;
keys)
    start_x
    start_game
    at_title
    press z
    seen start medrover_normal.png 40 100 || fail "Z did not start a game in the top lane ($m)"
    press Down
    seen down medrover_normal.png 40 200 || fail "Down did not move to the middle lane ($m)"
    press x
    seen yellow medrover_yellow.png 40 200 || fail "X did not switch to the yellow livery ($m)"
    press z
    # The lit picture shows for 32 frames, then the dark one for 33, and so on.
    seen siren medrover_yellow_on.png 40 200 || fail "Z did not light the siren ($m)"
    press Up
    # Below the light bar, lit and dark pictures are the same.
    seen up medrover_yellow.png 40 100 0 40 128 56 || fail "Up did not return to the top lane ($m)"
    ;;
close)
    start_x
    start_game
    at_title
    t0=$(date +%s%N)
    close_window "$win"
    wait_exit "after the window was closed" 5
    t1=$(date +%s%N)
    [ "$code" = 0 ] || fail "exit code $code after closing the window"
    ms=$(( (t1 - t0) / 1000000 ))
    # One frame plus the shut-down of the platform.
    [ "$ms" -lt 1000 ] || fail "took $ms ms to end after the close"
    echo "ended ${ms} ms after the close"
    ;;
missing_image)
    rm "$work/dat/image/bg.png"
    start_x
    start_game
    # Start-up checks every image the game names: it ends before the title, not at Start.
    wait_exit "with bg.png missing" 20
    [ "$code" = 1 ] || fail "exit code $code with bg.png missing"
    grep -qx 'exception:file not exist:bg.png' "$work/err" || fail "no error on standard error"
    logs=("$work"/*.log)
    [ ${#logs[@]} = 1 ] && [ -f "${logs[0]}" ] || fail "expected one log file"
    [ "$(cat "${logs[0]}")" = "exception:file not exist:bg.png" ] || fail "log file text wrong"
    ;;
no_audio)
    export SDL_AUDIODRIVER=no-such-driver
    start_x
    start_game
    at_title
    press z
    seen silent medrover_normal.png 40 100 0 40 128 56 || fail "no game without an audio device"
    press z
    seen siren medrover_normal_on.png 40 100 || fail "no siren without an audio device ($m)"
    close_game "without audio"
    ;;
no_display)
    unset DISPLAY
    export SDL_VIDEODRIVER=x11
    start_game
    wait_exit "without a display" 10
    [ "$code" = 1 ] || fail "exit code $code without a display"
    [ -s "$work/err" ] || fail "no message without a display"
    ;;
whole_game)
    [ -n "${MORVANE_REPLAY:-}" ] || fail "the replay verifier is not built"
    start_x
    start_game
    at_title
    # Z confirms every result window (and toggles the siren in play); Up and Down
    # change lanes. About 4 x 25 s of play.
    deadline=$(( $(date +%s) + 200 ))
    i=0
    while ! grep -q '^final score:' "$work/out"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "no game over within 200 s"
        kill -0 "$gpid" 2>/dev/null || fail "the game ended during play"
        case $(( i % 4 )) in
        0) press z ;;
        1) press Down ;;
        2) press x ;;
        3) press Up ;;
        esac
        i=$(( i + 1 ))
        sleep 0.3
    done
    score=$(sed -n 's/^final score: //p' "$work/out" | head -n1)
    close_game "after the game"
    [ "$(stat -c %s "$work/dat/replay/replay.dat")" = 4 ] || fail "replay.dat is not 4 bytes"
    keys=$(stat -c %s "$work/dat/replay/replay_key.dat")
    [ $(( keys % 112 )) = 0 ] && [ "$keys" -gt 0 ] || fail "key file of $keys bytes"
    report=$(cd "$work" && "$MORVANE_REPLAY")
    echo "$report"
    echo "game's final score: $score"
    replayed=$(printf '%s\n' "$report" | sed -n 's/^final score: //p')
    [ "$replayed" = "$score" ] || fail "verifier's score $replayed, game's $score"
    frames=$(printf '%s\n' "$report" | sed -n 's/^frames: //p')
    [ "$frames" = $(( keys / 112 )) ] || fail "verifier counted $frames frames for $keys bytes"
    # The game is also kept in the library, and the verifier proves it.
    list=$(cd "$work" && "$MORVANE_REPLAY" --list)
    echo "$list"
    [ "$(printf '%s\n' "$list" | wc -l)" = 1 ] || fail "the library holds not one entry"
    printf '%s\n' "$list" | grep "^  1 *$score " >/dev/null || fail "the entry is not ranked 1 with $score"
    (cd "$work" && "$MORVANE_REPLAY" --verify) || fail "the verifier rejects the kept game"
    # The records screen (the title's third entry now) plays it to the same score at 8x.
    : > "$work/out"
    start_game
    at_title menu2
    press Down
    press Down
    press z
    play_first_record
    final_score_at_8x 1 120
    [ "$score" = "$replayed" ] || fail "the records screen's replay scored $score, not $replayed"
    close_window "$win"
    wait_exit "after the records replay" 5
    ;;
replay_8x)
    # The title's "リプレイ" of a golden game, held at 8x: game over with its score.
    cp "$MORVANE_GOLDEN/careful/replay.dat" "$MORVANE_GOLDEN/careful/replay_key.dat" \
        "$work/dat/replay/"
    start_x
    start_game
    at_title
    press Down
    press z
    t0=$(date +%s)
    final_score_at_8x 1 120
    echo "8x replay reached game over in $(( $(date +%s) - t0 )) s"
    [ "$score" = "$(cat "$MORVANE_GOLDEN/careful/played_score.txt")" ] || fail "8x replay scored $score"
    shot over
    close_game "after the replay"
    # The last game's files are as they were, and no entry was added by a replay.
    cmp "$work/dat/replay/replay_key.dat" "$MORVANE_GOLDEN/careful/replay_key.dat" || fail "key file changed"
    [ ! -e "$work/dat/replay/library" ] || fail "a replay added a library entry"
    ;;
still_title)
    # A still title is not drawn again each frame; whatever happens to the window, it
    # must still show the title: covered and uncovered, unmapped and mapped, resized,
    # full screen and back.
    start_x
    start_game
    at_title
    sleep 1
    pos=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
    [ -n "${X_PROBE:-}" ] || fail "X_PROBE (the second X client) is not set"
    "$X_PROBE" window cover & cover=$!
    on_cleanup() { end_process "$cover" 5; }
    window_named '^cover$' "the covering window"
    cwin=$named
    # shellcheck disable=SC2086
    xdotool windowmove "$cwin" $pos windowsize "$cwin" 640 480
    sleep 0.5
    shot covered
    m=$(match covered title_bg.jpg 0 0 0 0 640 300)
    at_least 0.5 "$m" || fail "the window was not covered (title match $m)"
    end_process "$cover" 5
    title_shown uncovered || fail "no title after the window was uncovered ($m)"
    within 10 "the window to be unmapped" xdotool windowunmap --sync "$win"
    within 10 "the window to be mapped" xdotool windowmap --sync "$win"
    title_shown mapped || fail "no title after the window was mapped again ($m)"
    # 700x560 holds the picture once, centred.
    within 10 "the window to be 700x560" xdotool windowsize --sync "$win" 700 560
    seen resized title_bg.jpg 30 40 0 0 640 300 || fail "no centred title at 700x560 ($m)"
    within 10 "the window to be 640x480" xdotool windowsize --sync "$win" 640 480
    title_shown restored || fail "no title back at 640x480 ($m)"
    focus "$win"
    xdotool key alt+Return
    # The 800x600 screen holds the picture once, centred.
    seen full title_bg.jpg 80 60 0 0 640 300 || fail "no centred title in full screen ($m)"
    xdotool key alt+Return
    title_shown windowed || fail "no title after full screen ($m)"
    close_game "on the still title"
    ;;
records)
    # A library without a last game: the title shows スタート, きろく, おわる; the records
    # screen plays its best entry to the entry's score; a tampered copy is left out.
    golden_entry reckless
    golden_entry careful
    sed -e 's/"score": 113000/"score": 200000/' "$work/dat/replay/library/careful.json" \
        > "$work/dat/replay/library/raised.json"
    cp "$work/dat/replay/library/careful.keys.zst" "$work/dat/replay/library/raised.keys.zst"
    set +e; (cd "$work" && "$MORVANE_REPLAY" --verify) > "$work/verify"; vcode=$?; set -e
    cat "$work/verify"
    [ "$vcode" = 1 ] || fail "--verify answered $vcode with a tampered entry"
    grep -q "^FAILED dat/replay/library/raised.json: score 200000 claimed, 113000 replayed" \
        "$work/verify" || fail "--verify does not name the tampered entry"
    start_x
    start_game
    at_title
    press Down
    press z
    play_first_record
    final_score_at_8x 1 120
    [ "$score" = 113000 ] || fail "the best proven entry replayed to $score"
    close_game "after the records replay"
    ;;
installed)
    cmake --install "$MORVANE_BUILD" --prefix "$work/prefix" >/dev/null
    export XDG_DATA_HOME="$work/xdg"
    before=$(find "$work/prefix" | sort)
    start_x
    launch / "$work/prefix/bin/morvane"
    find_window
    title_shown installed || fail "the installed game shows no title ($m)"
    press z
    sleep 0.3
    close_game "the installed game"
    [ -d "$XDG_DATA_HOME/morvane/dat/replay" ] || fail "no per-user replay folder"
    # The game was closed midway: its temporary record is gone and nothing replaced.
    [ -z "$(ls -A "$XDG_DATA_HOME/morvane/dat/replay")" ] || fail "a game closed midway left files"
    [ "$(find "$work/prefix" | sort)" = "$before" ] || fail "the game wrote into its install"
    # The installed verifier reads the per-user folder without --dir.
    "$work/prefix/bin/morvane-replay" --version | grep '^morvane-replay ' >/dev/null || fail "no --version"
    out=$(cd / && "$work/prefix/bin/morvane-replay" --verify) || fail "installed --verify: $out"
    [ "$out" = "no entries in dat/replay/library" ] || fail "installed --verify said: $out"
    ;;
alt_enter_saved)
    # Alt+Enter in one run is the next run's start.
    [ ! -e "$settings" ] || fail "a settings file before the first run"
    start_x
    start_shipped
    at_title
    xdotool key alt+Return
    saved_as true || fail "Alt+Enter was not saved"
    [ "$(ls -A "$XDG_CONFIG_HOME/morvane")" = settings.toml ] || fail "a temporary file was left"
    close_game "after Alt+Enter"
    # The next run starts in fullscreen: its Alt+Enter goes back to a window.
    start_shipped
    find_window
    sleep 0.5
    xdotool key alt+Return
    saved_as false || fail "the second run did not start in fullscreen"
    close_window "$win"
    wait_exit "the second run" 5
    # A flag wins for one run and is not saved.
    start_shipped --fullscreen
    find_window
    sleep 0.5
    close_window "$win"
    wait_exit "the --fullscreen run" 5
    grep -qx 'fullscreen = false' "$settings" || fail "--fullscreen was saved"
    ;;
broken_settings)
    mkdir -p "$(dirname "$settings")"
    printf 'volume = 100\nscale = "huge"\nmute = true\n[keys]\nz = "Zed"\n' >"$settings"
    cp "$settings" "$work/settings.before"
    start_x
    start_shipped
    find_window
    title_shown menu || fail "no title picture with a broken file ($m)"
    # Z is still the confirm key: the unknown key name took its default.
    press z
    seen start medrover_normal.png 40 100 || fail "Z did not start a game ($m)"
    close_game "with a broken settings file"
    grep -q "settings.toml:2: setting 'scale'" "$work/err" || fail "no line naming scale on line 2"
    grep -q "settings.toml:5: setting 'keys.z'" "$work/err" || fail "no line naming keys.z on line 5"
    [ "$(grep -c 'settings.toml' "$work/err")" = 2 ] || fail "not one line per broken setting"
    cmp -s "$settings" "$work/settings.before" || fail "the broken file was rewritten"
    ;;
help_version)
    unset DISPLAY
    unset SDL_VIDEODRIVER
    for option in --help --version; do
        t0=$(date +%s%N)
        set +e
        (cd "$work" && timeout 10 "$MORVANE_SHIPPED" "$option" >"$work/out" 2>"$work/err")
        code=$?
        set -e
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        [ "$code" = 0 ] || fail "$option exited $code"
        [ ! -s "$work/err" ] || fail "$option wrote to standard error"
        [ "$ms" -lt 3000 ] || fail "$option took $ms ms"
    done
    grep -qx 'morvane 1\.1' "$work/out" || fail "--version printed: $(cat "$work/out")"
    (cd "$work" && "$MORVANE_SHIPPED" --help) | grep -- '--data-dir DIR' >/dev/null || fail "--help lacks --data-dir"
    [ ! -e "$settings" ] || fail "--help or --version wrote a settings file"
    ;;
unknown_option)
    unset DISPLAY
    set +e
    (cd "$work" && timeout 10 "$MORVANE_SHIPPED" --no-such-option >"$work/out" 2>"$work/err")
    code=$?
    set -e
    [ "$code" = 2 ] || fail "exit code $code for an unknown option"
    grep -q -- '--no-such-option' "$work/err" || fail "the message does not name the option"
    grep -q '^Usage: morvane' "$work/err" || fail "no usage on standard error"
    [ ! -s "$work/out" ] || fail "something on standard output"
    ;;
data_dir)
    # Started from elsewhere, --data-dir names the folder that holds dat/.
    start_x
    launch / "$MORVANE_SHIPPED" --data-dir "$work"
    find_window
    title_shown menu || fail "no title picture with --data-dir ($m)"
    close_game "with --data-dir"
    ;;
error_box)
    # Started from a desktop (standard error is not a terminal), a fatal error waits in a
    # message box; --no-error-dialog ends at once.
    unset MORVANE_NO_ERROR_DIALOG
    rm "$work/dat/image/bg.png"
    start_x
    for run in box flag; do
        if [ "$run" = box ]; then start_shipped; else start_shipped --no-error-dialog; fi
        # A named image missing stops start-up before the title shows; without the box
        # the game may be gone before its window could be seen.
        if [ "$run" = box ]; then
            find_window
            game_win=$win
        fi
        for _ in $(seq 100); do
            grep -q 'exception:' "$work/err" && break
            sleep 0.1
        done
        grep -qx 'exception:file not exist:bg.png' "$work/err" || fail "no error on standard error"
        if [ "$run" = flag ]; then
            wait_exit "with --no-error-dialog" 5
            [ "$code" = 1 ] || fail "exit code $code with --no-error-dialog"
            continue
        fi
        sleep 1.5
        kill -0 "$gpid" 2>/dev/null || fail "the game ended without waiting on a message box"
        shot box
        # The box is the one other window on the screen; Return takes its button.
        box=$(xdotool search --onlyvisible --classname '' 2>/dev/null | grep -vx "$game_win" | tail -n1 || true)
        [ -n "$box" ] || fail "no message box window"
        xdotool windowfocus "$box" 2>/dev/null || true
        xdotool key Return
        wait_exit "after the message box" 10
        [ "$code" = 1 ] || fail "exit code $code after the message box"
        rm -f "$work"/*.log
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
