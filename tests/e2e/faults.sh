#!/usr/bin/env bash
# Real-window tests of faults the game survives: bash faults.sh CASE. Needs MORVANE_GAME,
# MORVANE_CHECK and MORVANE_DAT in the environment (as e2e.sh).
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-faults.XXXXXX)
# The game keeps its settings here, never in the player's or another test's folder.
export XDG_CONFIG_HOME="$work/config"
# and its cache of the font look-up
export XDG_CACHE_HOME="$work/cache"
chmod 755 "$work"
# FAULTS_SHOTS=DIR keeps the screenshots for a person to look at, as MORVANE_SHOTS does.
MORVANE_SHOTS=${MORVANE_SHOTS:-${FAULTS_SHOTS:-}}
# A case may leave folders without write permission: give them back before they go; and
# a process a case started ends with it.
alive=""
on_cleanup() {
    chmod -R u+rwX "$work" 2>/dev/null || true
    [ -z "$alive" ] || end_process "$alive" 5
}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

cp -r "$MORVANE_DAT" "$work/dat"
mkdir -p "$work/dat/replay"
export MORVANE_NO_ERROR_DIALOG=1

# The game in the work folder. As root, permission bits bind only without the override
# capabilities: they are dropped so that a read-only folder is read-only to the game too.
# GAME_LIMIT, when set, is a file-size limit in KiB (ulimit -f) for the game alone.
start_game() {
    local wrap=()
    if [ "$(id -u)" = 0 ]; then wrap=(setpriv --bounding-set=-dac_override,-dac_read_search); fi
    (
        cd "$work"
        [ -n "${GAME_LIMIT:-}" ] && ulimit -f "$GAME_LIMIT"
        exec "${wrap[@]}" "$MORVANE_GAME" >"$work/out" 2>"$work/err"
    ) &
    gpid=$!
}

# The notice box: dark just above the key help, over the light verge or the title.
notice_shown() {
    for _ in $(seq 25); do
        shot "$1"
        b=$(brightness "$1" 640 34 0 416)
        at_least 0.25 "$b" && return 0
        sleep 0.2
    done
    return 1
}
# A finished game's files, for the cases that must leave them as they are.
old_replay() {
    head -c 4 /dev/urandom >"$work/dat/replay/replay.dat"
    head -c 1120 /dev/urandom >"$work/dat/replay/replay_key.dat"
    cp "$work/dat/replay/replay.dat" "$work/old_seed"
    cp "$work/dat/replay/replay_key.dat" "$work/old_keys"
}
old_replay_intact() {
    cmp -s "$work/old_seed" "$work/dat/replay/replay.dat" || fail "the last game's seed changed"
    cmp -s "$work/old_keys" "$work/dat/replay/replay_key.dat" || fail "the last game's keys changed"
}
no_temporary() {
    ! ls "$work/dat/replay" | grep '\.tmp$' >/dev/null || fail "temporary files left: $(ls "$work/dat/replay")"
}

case "$case_name" in
named_data)
    # A broken file the game names ends start-up, naming it and the reason, before any play.
    png=$work/dat/image
    wav=$work/dat/sound
    cases=(
        "police.png|head -c 100 $png/police.png >$work/t && mv $work/t $png/police.png|cannot load image 'dat/image/police.png': "
        "window1_bg.png|: >$png/ui_parts/window1_bg.png|cannot load image 'dat/image/ui_parts/window1_bg.png': empty file"
        "Explosion05.png|cp $wav/bom10.wav $png/Explosion05.png|cannot load image 'dat/image/Explosion05.png': "
        "bom10.wav|cp $png/bg.png $wav/bom10.wav|cannot load sound 'dat/sound/bom10.wav': "
        "get_50.wav|head -c 30 $wav/get_50.wav >$work/t && mv $work/t $wav/get_50.wav|cannot load sound 'dat/sound/get_50.wav': "
        "taxi.png|convert -size 4097x96 xc:yellow $png/taxi.png|cannot load image 'dat/image/taxi.png': 4097x96 pixels, over 4096 a side"
    )
    cp -r "$work/dat" "$work/clean"
    start_x
    for c in "${cases[@]}"; do
        IFS='|' read -r name breakit expected <<<"$c"
        rm -rf "$work/dat" "$work"/*.log
        cp -r "$work/clean" "$work/dat"
        eval "$breakit"
        start_game
        wait_exit "with $name broken" 20
        [ "$code" = 1 ] || fail "exit code $code with $name broken"
        grep -q "^exception:$expected" "$work/err" || fail "$name: no '$expected' on standard error"
        line=$(grep "^exception:" "$work/err")
        # The library's reason follows the file's name: never an empty one.
        [ "${line%: }" = "$line" ] || fail "$name: no reason given: $line"
        logs=("$work"/*.log)
        [ ${#logs[@]} = 1 ] && [ -f "${logs[0]}" ] || fail "$name: expected one log file"
        [ "$(cat "${logs[0]}")" = "$line" ] || fail "$name: log file differs from standard error"
        grep -q "final score" "$work/out" && fail "$name: a game was played"
        echo "$name: $line"
    done
    ;;
unnamed_data)
    # Broken files nobody names: one warning line each, and the game plays.
    start_x
    # The same game without them first: its peak memory is the yardstick.
    start_game
    at_title base
    base=$(awk '/VmHWM/ { print $2 }' "/proc/$gpid/status")
    close_window "$win"
    wait_exit "the plain game" 5
    mkdir -p "$work/dat/image/extra"
    head -c 30 "$work/dat/image/bg.png" >"$work/dat/image/extra/broken.png"
    cp "$work/dat/image/bg.png" "$work/dat/sound/renamed.wav"
    : >"$work/dat/sound/empty.wav"
    # 6 KB on disk, 72 MB once decoded (and more as textures).
    convert -size 6000x3000 xc:white -define png:compression-level=9 "$work/dat/image/huge.png"
    t0=$(date +%s%N)
    start_game
    find_window
    title_shown title || fail "no title with broken unnamed files ($m)"
    t1=$(date +%s%N)
    for f in "image 'dat/image/extra/broken.png'" "sound 'dat/sound/renamed.wav'" \
        "sound 'dat/sound/empty.wav': empty file"; do
        [ "$(grep -c "^morvane: skipped $f" "$work/err")" = 1 ] || fail "no one warning for $f"
    done
    grep -qx "morvane: image 'dat/image/huge.png' not loaded: 6000x3000 pixels, over 4096 a side" \
        "$work/err" || fail "no warning for the over-size image"
    # Never decoded: the picture costs no memory.
    rss=$(awk '/VmHWM/ { print $2 }' "/proc/$gpid/status")
    echo "peak RSS ${rss} kB (${base} kB without the files), title after $(( (t1 - t0) / 1000000 )) ms"
    [ "$rss" -lt $(( base + 30000 )) ] || fail "peak RSS $rss kB against $base kB: decoded?"
    press z
    seen play medrover_normal.png 40 100 0 40 128 56 || fail "no play after the warnings ($m)"
    close_game "after play"
    ;;
walk)
    # A FIFO, a socket-like device link, a dangling link and a link loop in the data folders;
    # the window's icon a FIFO too (read by the platform's picture worker, never waited on).
    mkfifo "$work/dat/image/pipe.png" "$work/dat/sound/pipe.txt"
    rm "$work/dat/icon.png"
    mkfifo "$work/dat/icon.png"
    ln -s /dev/zero "$work/dat/image/zero.png"
    ln -s "$work/nowhere.png" "$work/dat/image/dangling.png"
    ln -s . "$work/dat/image/loop"
    ln -s .. "$work/dat/image/ui_parts/up"
    ln -s ../sound "$work/dat/sound/again"
    start_x
    t0=$(date +%s%N)
    start_game
    find_window
    title_shown title || fail "no title with a FIFO and a link loop ($m)"
    t1=$(date +%s%N)
    for w in "skipped 'dat/image/pipe.png': a FIFO" "skipped 'dat/sound/pipe.txt': a FIFO" \
        "skipped 'dat/image/zero.png': a device" \
        "skipped 'dat/image/dangling.png': No such file or directory" \
        "skipped folder 'dat/image/loop/': already walked" \
        "skipped folder 'dat/image/ui_parts/up/': already walked" \
        "skipped folder 'dat/sound/again/': already walked"; do
        [ "$(grep -c "^morvane: $w" "$work/err")" = 1 ] || fail "not one warning '$w'"
    done
    # The loop ends at once: each image was loaded once, not once per level.
    [ "$(grep -c "already walked" "$work/err")" = 3 ] || fail "a loop was walked more than once"
    echo "title after $(( (t1 - t0) / 1000000 )) ms"
    press z
    seen play medrover_normal.png 40 100 0 40 128 56 || fail "no play ($m)"
    close_game "after play"
    ;;
replay_readonly)
    # dat/replay/ cannot be written: the game plays on unrecorded and says so once.
    old_replay
    chmod 555 "$work/dat/replay"
    start_x
    start_game
    at_title title
    press z
    seen play medrover_normal.png 40 100 0 40 128 56 || fail "no play in a read-only replay folder ($m)"
    notice_shown notice || fail "no notice on screen (brightness $b)"
    expected="morvane: This game is not recorded: cannot create 'dat/replay/replay_key.dat.[0-9]*-0.tmp': Permission denied"
    [ "$(grep -c "^$expected\$" "$work/err")" = 1 ] || fail "not one notice on standard error"
    press Down
    seen down medrover_normal.png 40 200 0 40 128 56 || fail "play did not go on ($m)"
    close_game "after play"
    old_replay_intact
    no_temporary
    ;;
replay_full)
    # A write fails mid-game (the file-size limit stands in for a full disk): the game
    # reaches the next stage unrecorded; the last finished game is untouched.
    old_replay
    start_x
    GAME_LIMIT=40 start_game
    at_title title
    press z
    seen play medrover_normal.png 40 100 0 40 128 56 || fail "no play ($m)"
    for _ in $(seq 200); do
        grep -q "not recorded" "$work/err" && break
        sleep 0.1
    done
    expected="morvane: This game is not recorded: cannot write 'dat/replay/replay_key.dat.[0-9]*-0.tmp': File too large"
    [ "$(grep -c "^$expected\$" "$work/err")" = 1 ] || fail "not one notice of the failed write"
    notice_shown notice || fail "no notice on screen (brightness $b)"
    no_temporary
    # The first stage's result window, 25 s in; Z goes on to the second stage.
    found=""
    for _ in $(seq 150); do
        shot clear
        at_least "$(match clear ui_parts/window1_waku.png 80 100 0 0 20 20)" 0.9 && { found=1; break; }
        kill -0 "$gpid" 2>/dev/null || fail "the game ended during the first stage"
        sleep 0.2
    done
    [ -n "$found" ] || fail "no result window after the first stage"
    # The window takes Z from its 31st frame; a busy machine may miss a press.
    sleep 0.6
    for _ in 1 2 3 4 5; do
        press z
        sleep 0.3
        shot stage2
        m=$(match stage2 ui_parts/window1_waku.png 80 100 0 0 20 20)
        at_least 0.5 "$m" && break
    done
    at_least 0.5 "$m" || fail "the result window stayed ($m)"
    seen stage2 medrover_normal.png 40 100 0 40 128 56 || fail "no play in the second stage ($m)"
    close_game "after the second stage"
    [ "$(grep -c "not recorded" "$work/err")" = 1 ] || fail "the notice was given more than once"
    old_replay_intact
    no_temporary
    ;;
replay_menu)
    # The replay entry only for whole, readable files: two entries leave the picture
    # showing below the window, three cover it.
    cp -r "$work/dat" "$work/clean"
    start_x
    cases=(
        "none||2"
        "seed without keys|head -c 4 /dev/urandom >R/replay.dat|2"
        "keys without seed|head -c 1120 /dev/urandom >R/replay_key.dat|2"
        "3-byte seed|head -c 3 /dev/urandom >R/replay.dat; head -c 1120 /dev/urandom >R/replay_key.dat|2"
        "seed is a folder|mkdir R/replay.dat; head -c 1120 /dev/urandom >R/replay_key.dat|2"
        "keys unreadable|head -c 4 /dev/urandom >R/replay.dat; head -c 1120 /dev/urandom >R/replay_key.dat; chmod 000 R/replay_key.dat|2"
        "both whole|head -c 4 /dev/urandom >R/replay.dat; head -c 1120 /dev/urandom >R/replay_key.dat|3"
    )
    for c in "${cases[@]}"; do
        IFS='|' read -r name make entries <<<"$c"
        chmod -R u+rwX "$work/dat"
        rm -rf "$work/dat"
        cp -r "$work/clean" "$work/dat"
        eval "${make//R/\$work/dat/replay}"
        start_game
        find_window
        title_shown "menu" || fail "$name: no title ($m)"
        sleep 0.3
        shot menu
        # Two entries end the window at y 390, three at 414.
        m=$(match menu title_bg.jpg 0 0 100 396 150 16)
        if [ "$entries" = 2 ]; then
            at_least "$m" 0.95 || fail "$name: a replay entry is offered (match $m below the window)"
        else
            at_least 0.5 "$m" || fail "$name: no replay entry (match $m below the window)"
        fi
        close_game "$name"
        echo "$name: $entries entries"
    done
    ;;
stale)
    # Temporary records of processes that no longer run go at start-up; a running one's stay.
    # A process that has just ended: its number comes round again only after all others.
    sh -c 'exit 0' &
    dead=$!
    wait "$dead"
    sleep 1000 >/dev/null 2>&1 &
    alive=$!
    for f in "replay_key.dat.$dead-0.tmp" "replay.dat.$dead-1.tmp" "replay_key.dat.$alive-0.tmp"; do
        echo stale >"$work/dat/replay/$f"
    done
    echo keep >"$work/dat/replay/replay_key.dat.notes"
    start_x
    start_game
    at_title title
    left=$(ls "$work/dat/replay" | tr '\n' ' ')
    end_process "$alive" 5
    [ "$left" = "replay_key.dat.$alive-0.tmp replay_key.dat.notes " ] || fail "left in dat/replay/: $left"
    alive=""
    close_window "$win"
    wait_exit "after the title" 5
    ;;
hangup)
    # SIGHUP ends the game as SIGTERM does: exit 0 and the game's temporary file removed.
    old_replay
    start_x
    for sig in TERM HUP; do
        start_game
        at_title title
        press z
        seen play medrover_normal.png 40 100 0 40 128 56 || fail "no play ($m)"
        ls "$work/dat/replay" | grep '\.tmp$' >/dev/null || fail "no temporary record while playing"
        kill -s "$sig" "$gpid"
        wait_exit "after SIG$sig" 5
        echo "SIG$sig: exit code $code"
        [ "$code" = 0 ] || fail "exit code $code after SIG$sig"
        no_temporary
        old_replay_intact
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
