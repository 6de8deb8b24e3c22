#!/usr/bin/env bash
# The built game (build/<preset>/morvane, started in its own folder as the README does)
# where the platform meets the desktop: no display, fonts, forks at start, the mouse arrow.
#   bash platform.sh CASE
# Needs MORVANE_BIN (the game) and X_PROBE in the environment.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-platform.XXXXXX)
# The game keeps its settings here, never in the player's or another test's folder.
export XDG_CONFIG_HOME="$work/config"
# and its cache of the font look-up
export XDG_CACHE_HOME="$work/cache"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# A player's start: no test-only driver choice, no error box in the way of the test.
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export MORVANE_NO_ERROR_DIALOG=1

start_game() { launch "$(dirname "$MORVANE_BIN")" ./"$(basename "$MORVANE_BIN")"; }

says() { grep -qF -- "$1" "$work/err" || fail "stderr does not say: $1"; }

# A font configuration that knows only the given font files.
font_config() {
    local dir="$work/fonts-$1"
    mkdir -p "$dir"
    shift
    for f in "$@"; do ln -s "$f" "$dir/"; done
    printf '<?xml version="1.0"?><fontconfig><dir>%s</dir><cachedir>%s/fc-cache</cachedir></fontconfig>\n' \
        "$dir" "$work" >"$dir.conf"
    echo "$dir.conf"
}

dark_pixels() {
    convert "$work/menu.png" -crop "$1" +repage -colorspace Gray -threshold 35% -negate \
        -format "%[fx:round(mean*w*h)]" info:
}

# Dark pixels (the entry's letters) on the menu's "おわる" line, once the menu window's
# light fill shows beside them (-1 before: a black window has no menu yet).
menu_ink() {
    shot menu
    if [ "$(dark_pixels 12x20+178+355)" != 0 ]; then
        echo -1
        return
    fi
    dark_pixels 60x16+120+354
}

cursor() { "$X_PROBE" cursor; }

# Polls the arrow for up to $2 s until it reads $1.
cursor_becomes() {
    for _ in $(seq $(( $2 * 10 ))); do
        [ "$(cursor)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

case "$case_name" in
no_display)
    # A player's "no display": none named at all, or one named that no server answers (a
    # session that has ended). The unanswered X display is held so for the test, whatever
    # servers run beside it; the Wayland name is looked up in a runtime folder of the
    # test's own, which is empty.
    reserve_display "$X_PROBE" || fail "no display name that no server answers"
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    # what | DISPLAY | WAYLAND_DISPLAY | what the game says
    cases=(
        "none|||morvane: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
        "x11|$reserved_display||morvane: cannot open the display \"$reserved_display\" (DISPLAY)"
        "wayland||wayland-0|morvane: cannot open the display \"wayland-0\" (WAYLAND_DISPLAY)"
    )
    for c in "${cases[@]}"; do
        IFS='|' read -r name x wayland expected <<<"$c"
        if [ -n "$x" ]; then export DISPLAY="$x"; else unset DISPLAY; fi
        if [ -n "$wayland" ]; then
            export WAYLAND_DISPLAY="$wayland" XDG_RUNTIME_DIR="$work/runtime"
        else
            unset WAYLAND_DISPLAY
        fi
        start_game
        wait_exit "no display ($name)" 5
        [ "$code" = 1 ] || fail "exit code $code with no display ($name)"
        [ "$ms" -lt 3000 ] || fail "took $ms ms to give up ($name)"
        says "$expected"
        echo "no display ($name): exit $code after $ms ms: $(head -n1 "$work/err")"
    done
    ;;
fonts)
    latin=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    other=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
    [ -f "$other" ] || fail "fonts-ipafont-gothic is not installed"
    start_x
    # name | font files | what the game does
    cases=("none||exit" "other|$other|other")
    [ -f "$latin" ] && cases+=("latin|$latin|exit" "latin_and_other|$latin $other|other")
    for c in "${cases[@]}"; do
        IFS='|' read -r name files expect <<<"$c"
        # shellcheck disable=SC2086
        FONTCONFIG_FILE=$(font_config "$name" $files)
        export FONTCONFIG_FILE
        start_game
        if [ "$expect" = exit ]; then
            wait_exit "fonts '$name'" 5
            [ "$code" = 1 ] || fail "exit code $code with fonts '$name'"
            says "install the package fonts-ipafont-gothic"
            echo "fonts '$name': exit $code after $ms ms"
        else
            find_window
            says "IPAGothic is not installed, the texts use IPAPGothic"
            ink=0
            for _ in $(seq 25); do
                ink=$(menu_ink)
                [ "$ink" -ge 30 ] && break
                sleep 0.2
            done
            [ "$ink" -ge 30 ] || fail "fonts '$name': the menu's entries are not drawn ($ink px)"
            echo "fonts '$name': menu drawn ($ink dark px on the second entry)"
            stop_game
        fi
    done
    ;;
cursor)
    start_x
    start_game
    find_window
    xdotool mousemove --window "$win" 200 150
    cursor_becomes shown 2 || fail "no arrow over the window after the mouse moved"
    sleep 1
    [ "$(cursor)" = shown ] || fail "the arrow went before two seconds"
    cursor_becomes hidden 3 || fail "the arrow is still there two seconds after the mouse stopped"
    xdotool mousemove --window "$win" 260 200
    cursor_becomes shown 2 || fail "the arrow did not come back when the mouse moved"
    focus "$win"
    xdotool key alt+Return
    cursor_becomes hidden 2 || fail "the arrow shows in full screen"
    for x in 10 20 30 40; do
        xdotool mousemove --window "$win" "$x" 50
        sleep 0.1
    done
    [ "$(cursor)" = hidden ] || fail "the arrow came back in full screen"
    echo "arrow: shown on movement, hidden after 2 s and in full screen"
    ;;
forks)
    # Without a session bus SDL forks while it starts, to look for one. The child can
    # only finish if no other thread held a lock at the fork: none of ours may run then.
    unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
    start_x
    launch "$(dirname "$MORVANE_BIN")" strace -f -o "$work/trace" -e trace=clone,clone3,fork,vfork \
        ./"$(basename "$MORVANE_BIN")"
    find_window
    game=$(awk 'NR == 1 { print $1 }' "$work/trace")
    kill "$game" 2>/dev/null || true
    stop_game
    # Each fork of the game's process: how many of its threads were alive then.
    verdict=$(awk -v game="$game" '
        / <unfinished \.\.\.>$/ { pending[$1] = $0; next }
        /<\.\.\. (clone3?|v?fork) resumed>/ { $0 = pending[$1] " " $0 }
        /\+\+\+ (exited|killed)/ { delete alive[$1]; next }
        /(clone3?|v?fork)\(/ {
            child = $NF
            if ($0 ~ /CLONE_THREAD/) { alive[child] = 1; next }
            if ($1 != game) next
            n = 0
            for (t in alive) n++
            forks++
            if (n > 0) busy++
        }
        END { printf "%d %d\n", forks, busy }' "$work/trace")
    read -r forks busy <<<"$verdict"
    [ "$busy" = 0 ] || fail "$busy of $forks forks of the game ran with another thread alive"
    echo "forks of the game: $forks, each with no other thread alive"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
