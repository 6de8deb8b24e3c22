#!/usr/bin/env bash
# The game where it meets the desktop: the window's first size and its kept place, replay
# files opened, dropped and double-clicked, the error box ended by a signal, no sound
# device. bash window_files.sh CASE, with MORVANE_GAME, MORVANE_SHIPPED, MORVANE_REPLAY,
# MORVANE_CHECK, MORVANE_DAT, MORVANE_GOLDEN, MORVANE_BUILD, X_PROBE and XDND_DROP in the
# environment.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-wf.XXXXXX)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

cp -r "$MORVANE_DAT" "$work/dat"
export MORVANE_NO_ERROR_DIALOG=1
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
settings="$XDG_CONFIG_HOME/morvane/settings.toml"
golden="$MORVANE_GOLDEN/careful"

start_shipped() { launch "$work" "$MORVANE_SHIPPED" "$@"; }
start_game() { launch "$work" "$MORVANE_GAME" "$@"; }

# The client area of window $1 as the X server has it: "X Y W H" (absolute).
client_rect() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# The frame the window manager put around window $1: "LEFT RIGHT TOP BOTTOM".
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','
}

# Waits up to 10 s for the window's client area to be $2 ("X Y W H", or "W H" for the
# size alone); leaves it in $rect.
rect_becomes() {
    for _ in $(seq 100); do
        rect=$(client_rect "$1")
        [ "$rect" = "$2" ] || [ "${rect#* * }" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# The score the verifier proves replay file $1 to (its one "score", that of the replay).
proven_score() {
    local out
    out=$("$MORVANE_REPLAY" --dir "$work" --json --verify "$1") || fail "the verifier fails $1: $out"
    sed -n 's/^ *"score": \(-\{0,1\}[0-9]*\),\{0,1\}$/\1/p' <<<"$out"
}

# Holds G (8x) until the game prints a game over; answers its score in $score.
score_at_8x() {
    local deadline=$(( $(date +%s) + $1 ))
    within 10 "key g to go down" xdotool keydown g
    until grep -q '^final score:' "$work/out"; do
        [ "$(date +%s)" -lt "$deadline" ] || { xdotool keyup g; fail "no game over within $1 s at 8x"; }
        kill -0 "$gpid" 2>/dev/null || fail "the game ended during the replay"
        sleep 0.2
    done
    within 10 "key g to come up" xdotool keyup g
    score=$(sed -n 's/^final score: //p' "$work/out" | head -n1)
}

# The process ids of the game's children (an error box's process among them).
children() { { ps -o pid= --ppid "$gpid" || true; } | tr -d ' '; }

case "$case_name" in
first_size)
    # No settings yet: the largest whole multiple whose window, frame included, fits the
    # desktop, centred in it. 1920x1080 under openbox: 2x; 1024x768: 1x.
    for screen in "1920 1080 1280 960" "1024 768 640 480"; do
        read -r sw sh ww wh <<<"$screen"
        xvfb_start "${sw}x$sh" || fail "no X server"
        wm_start "$X_PROBE" || fail "no window manager"
        start_shipped
        find_window
        rect_becomes "$win" "$ww $wh" || fail "on ${sw}x$sh the window is $rect, not ${ww}x$wh"
        read -r x y w h <<<"$rect"
        read -r left right top bottom <<<"$(frame_extents "$win")"
        [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
            [ $((x + w + right)) -le "$sw" ] && [ $((y + h + bottom)) -le "$sh" ] ||
            fail "the framed window ($rect, frame $left $right $top $bottom) leaves the screen"
        # Centred with its frame, to a pixel each way.
        across=$(( (x - left) - (sw - (x + w + right)) ))
        down=$(( (y - top) - (sh - (y + h + bottom)) ))
        [ "${across#-}" -le 1 ] && [ "${down#-}" -le 1 ] || fail "not centred: $rect in ${sw}x$sh"
        if [ "$w" = 1280 ]; then
            title_at_2x first2x || fail "no 2x title picture ($m)"
        else
            title_shown first1x || fail "no title picture ($m)"
        fi
        # Long enough for a save to come, were the opening taken for a move.
        sleep 1.5
        close_game "the first start on ${sw}x$sh"
        echo "${sw}x$sh: window $rect, frame $left $right $top $bottom"
        xvfb_stop
    done
    # Opening as the desktop allows is nothing the player changed: nothing is saved.
    [ ! -e "$settings" ] || ! grep -q '^window_' "$settings" || fail "the first start saved a window place"
    ;;
size_kept)
    # Moved and resized by the player, the window opens there again after a restart.
    xvfb_start 1920x1080 || fail "no X server"
    wm_start "$X_PROBE" || fail "no window manager"
    start_shipped
    find_window
    title_at_2x first || fail "no 2x title picture at the first start ($m)"
    xdotool windowsize "$win" 900 700
    xdotool windowmove "$win" 150 90
    rect_becomes "$win" "900 700" || fail "the window did not take 900x700 ($rect)"
    sleep 1.5
    placed=$(client_rect "$win")
    for _ in $(seq 50); do grep -q '^window_size = \[900, 700\]' "$settings" 2>/dev/null && break; sleep 0.1; done
    grep -qx 'window_size = \[900, 700\]' "$settings" || fail "the size was not saved: $(cat "$settings" 2>&1)"
    grep -q '^window_position = ' "$settings" || fail "the place was not saved"
    close_game "after moving the window"
    for run in second third; do
        start_shipped
        find_window
        rect_becomes "$win" "$placed" || fail "the $run start opened at $rect, not $placed"
        # 1x with bars in a 900x700 window.
        seen "$run" title_bg.jpg 130 110 0 0 640 300 || fail "the $run start shows no title ($m)"
        close_game "the $run start"
    done
    echo "kept: $placed"
    ;;
replay_file)
    # A library entry whose stream the zstd tool wrote from a pipe (no size in it),
    # exported to one file, opened as the desktop opens one: played to the proven score.
    lib="$work/dat/replay/library"
    mkdir -p "$lib"
    zstd -q -c <"$golden/replay_key.dat" >"$lib/piped.keys.zst"
    # Its figures as the verifier gives them for the last game.
    cp "$golden/replay.dat" "$golden/replay_key.dat" "$work/dat/replay/"
    "$MORVANE_REPLAY" --dir "$work" --json |
        sed -e 's/"game_over": true/"date": "2026-12-24T08:00:00Z", "version": "1.1"/' >"$lib/piped.json"
    (cd "$work" && "$MORVANE_REPLAY" --verify piped) | grep '^ok ' >/dev/null || fail "the piped entry is not proven"
    mkdir -p "$work/shared files"
    file="$work/shared files/careful game.morvane"
    "$MORVANE_REPLAY" --dir "$work" --export piped "$file" >/dev/null || fail "--export failed"
    want=$(proven_score "$file")
    [ "$want" = "$(cat "$golden/played_score.txt")" ] || fail "the file proves to $want"
    xvfb_start 1024x768 || fail "no X server"
    # Started from another folder, as a file manager starts it, the file named relative.
    (cd "$work/shared files" && exec "$MORVANE_GAME" --data-dir "$work" "careful game.morvane" \
        >"$work/out" 2>"$work/err") &
    gpid=$!
    find_window
    score_at_8x 120
    [ "$score" = "$want" ] || fail "the file played to $score, the verifier proves $want"
    close_game "after the file's replay"
    # A damaged file: the title, and a line saying why.
    head -c 40 "$file" >"$work/cut.morvane"
    start_game "$work/cut.morvane"
    at_title cut
    close_game "with a damaged file"
    grep -q "The replay cannot be played: .*cut.morvane: damaged" "$work/err" || fail "no reason for the damaged file"
    ;;
replay_drop)
    # Dropped on the title by a file manager (XDND), the file plays to its proven score.
    file="$work/a dropped game.morvane"
    cp "$golden/careful.morvane" "$file"
    want=$(proven_score "$file")
    echo "not a replay" >"$work/notes.morvane"
    xvfb_start 1024x768 || fail "no X server"
    start_game
    at_title
    within 15 "a drop of a foreign file" "$XDND_DROP" "$win" "$work/notes.morvane" || fail "the foreign drop was not taken"
    for _ in $(seq 50); do grep -q "not a Morvane replay file" "$work/err" && break; sleep 0.1; done
    grep -q "The replay cannot be played: .*notes.morvane: not a Morvane replay file" "$work/err" ||
        fail "no reason for the foreign file"
    title_shown after_foreign || fail "the title went away after a foreign drop ($m)"
    within 15 "the drop" "$XDND_DROP" "$win" "$file" || fail "the window did not take the drop"
    seen dropped medrover_normal.png 40 100 || fail "no replay after the drop ($m)"
    score_at_8x 120
    [ "$score" = "$want" ] || fail "the dropped file played to $score, the verifier proves $want"
    close_game "after the dropped replay"
    ;;
double_click)
    # Installed, the desktop knows the file's type by its content and opens it with the
    # game: the .desktop file's command with the file, as a file manager runs it.
    prefix="$work/prefix"
    cmake --install "$MORVANE_BUILD" --prefix "$prefix" >/dev/null
    export XDG_DATA_DIRS="$prefix/share" PATH="$prefix/bin:$PATH"
    cp "$golden/careful.morvane" "$work/no-ending"
    type=$(gio info -a standard::content-type "$work/no-ending" | sed -n 's/.*content-type: //p')
    [ "$type" = application/x-morvane-replay ] || fail "the file's type is '$type'"
    gio mime application/x-morvane-replay | grep 'Default application .*: morvane.desktop' >/dev/null ||
        fail "morvane.desktop does not open the type: $(gio mime application/x-morvane-replay)"
    xvfb_start 1024x768 || fail "no X server"
    cp "$golden/careful.morvane" "$work/game.morvane"
    (cd "$work" && exec gio launch "$prefix/share/applications/morvane.desktop" "$work/game.morvane" \
        >"$work/out" 2>"$work/err") &
    for _ in $(seq 100); do gpid=$(pgrep -f "libexec/morvane/morvane --data-dir .* $work/game.morvane" | head -n1 || true); [ -n "$gpid" ] && break; sleep 0.1; done
    [ -n "$gpid" ] || fail "the desktop file did not start the game with the file"
    find_window
    seen clicked medrover_normal.png 40 100 || fail "the double-clicked file does not play ($m)"
    close_window "$win"
    # Not this shell's child: gone once it is no longer running (a zombie is gone).
    for _ in $(seq 100); do process_gone "$gpid" && break; sleep 0.05; done
    process_gone "$gpid" || fail "the game did not end"
    gpid=""
    ;;
error_box_signal)
    # Started from the desktop, a fatal error waits in a box; SIGTERM, SIGINT and SIGHUP
    # end it with the game, and a game killed outright takes its box with it.
    unset MORVANE_NO_ERROR_DIALOG
    rm "$work/dat/image/bg.png"
    xvfb_start 1024x768 || fail "no X server"
    for sig in TERM INT HUP KILL; do
        start_shipped
        box=""
        for _ in $(seq 100); do
            box=$(children | head -n1)
            [ -n "$box" ] && "$X_PROBE" find Morvane >/dev/null 2>&1 && break
            sleep 0.1
        done
        [ -n "$box" ] || fail "no box's process under the game"
        kill "-$sig" "$gpid"
        set +e; wait_exit "SIG$sig with the box up" 5; set -e
        for _ in $(seq 100); do process_gone "$box" && break; sleep 0.05; done
        process_gone "$box" || fail "SIG$sig: the box's process $box is left: $(ps -o pid,ppid,stat,cmd -p "$box")"
        left=$(xwininfo -root -children | grep -c '^ *0x' || true)
        [ "$left" = 0 ] || fail "SIG$sig: $left windows are left on the screen"
        echo "SIG$sig: the game ended (status $code) in $ms ms, its box with it"
        rm -f "$work"/*.log
    done
    ;;
font_box)
    # No font for the game's texts: the box and the log name the face and its package;
    # a termination request ends the box with the game.
    unset MORVANE_NO_ERROR_DIALOG
    mkdir -p "$work/no-fonts"
    printf '<?xml version="1.0"?><fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
        "$work/no-fonts" "$work/fc-cache" >"$work/fonts.conf"
    export FONTCONFIG_FILE="$work/fonts.conf"
    xvfb_start 1024x768 || fail "no X server"
    start_shipped
    for _ in $(seq 100); do "$X_PROBE" find Morvane >/dev/null 2>&1 && break; sleep 0.1; done
    "$X_PROBE" find Morvane >/dev/null 2>&1 || fail "no error box"
    logs=("$work"/*.log)
    [ ${#logs[@]} = 1 ] && [ -f "${logs[0]}" ] || fail "no log file"
    grep -q "IPAGothic" "${logs[0]}" && grep -q "fonts-ipafont-gothic" "${logs[0]}" ||
        fail "the log does not name the face and its package: $(cat "${logs[0]}")"
    box=$(children | head -n1)
    kill -TERM "$gpid"
    set +e; wait_exit "SIGTERM with the font box up" 5; set -e
    [ -z "$box" ] || for _ in $(seq 100); do process_gone "$box" && break; sleep 0.05; done
    [ -z "$box" ] || process_gone "$box" || fail "the box's process is left"
    ;;
no_sound_device)
    # On a machine without a sound card the game says so in one line; the sound library's
    # own lines stay out. (With a device there is no line at all.)
    unset SDL_AUDIODRIVER
    xvfb_start 1024x768 || fail "no X server"
    start_game
    at_title
    close_game "without a sound device"
    ! grep -q '^ALSA lib' "$work/err" || fail "ALSA's own lines: $(grep -c '^ALSA lib' "$work/err")"
    [ "$(grep -c 'audio' "$work/err" || true)" -le 1 ] || fail "more than one line about sound"
    cat "$work/err"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
