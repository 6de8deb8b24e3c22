#!/usr/bin/env bash
# The game against the bare reference program (bench_bare_window: one 640x480 picture a
# frame, software renderer, stretched to its window) in the same run, as ratios:
#   - processor use in play in a 640x480 window (default settings);
#   - processor use in play full screen on a 1920x1080 screen, "sharp" and "smooth",
#     against the bare program full screen;
#   - peak resident memory in play (VmHWM) against the bare program's;
#   - the first lit pixel on the screen from exec (bench_first_pixel, Xvfb -br).
# Every program runs on an X server of its own (-displayfd). The two programs a ratio
# compares run side by side, measured over the same seconds, so that the machine's load
# (shared, it varies by half from minute to minute) weighs on both alike; the rounds
# repeat every pair in turn. Play: Z pressed once to start a game, measured from 2 s on
# for 14 s by default: the first stage ends some 18 s in, and its result window (a still
# frame, drawn once) would make the game look cheaper than it is. Processor time is
# every thread's (/proc/PID/task/*/schedstat).
#
#   bench/ratios.sh GAME BARE_DIR DAT_DIR [rounds, default 3] [seconds, default 14]
#
# BARE_DIR holds bench_bare_window and bench_first_pixel (build/<preset>/bench). With
# OTHER_GAME set, that build (an older one, say) is paired with the bare program too,
# and its ratios are printed as well. FIRST_PIXEL_RUNS (default 5) starts of each program a round.
set -euo pipefail
game=$(realpath "$1") bench=$(realpath "$2") dat=$(realpath "$3")
rounds=${4:-3} secs=${5:-14} pixelRuns=${FIRST_PIXEL_RUNS:-5}
other=${OTHER_GAME:+$(realpath "$OTHER_GAME")}
bare="$bench/bench_bare_window" probe="$bench/bench_first_pixel"
for tool in "$bare" "$probe" "$game" ${other:+"$other"}; do
    [ -x "$tool" ] || { echo "ratios: $tool is missing" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "ratios: xdotool is needed" >&2; exit 2; }

top=$(mktemp -d /tmp/morvane-ratios.XXXXXX)
# Every X server and program started, by id, and the ones of the group running now.
started=()
cleanup() {
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$top"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CACHE_HOME="$top/cache"
cp -r "$dat" "$top/dat"

# An X server of its own: NAME WxH [more Xvfb flags]. Its display goes to $top/NAME.display,
# its id to $top/NAME.xpid.
start_x() {
    local fd="$top/$1.display"
    rm -f "$fd"
    exec 3>"$fd"
    Xvfb -displayfd 3 -noreset -screen 0 "$2x24" -nolisten tcp "${@:3}" >/dev/null 2>&1 &
    echo $! >"$top/$1.xpid"
    started+=("$!")
    exec 3>&-
    for _ in $(seq 200); do [ -s "$fd" ] && break; sleep 0.05; done
    [ -s "$fd" ] || { echo "ratios: Xvfb gave no display" >&2; exit 1; }
}
display_of() { echo ":$(head -n1 "$top/$1.display")"; }

# The first window on display $1 whose name matches $2, waited for up to 10 s.
window_of() {
    local win=""
    for _ in $(seq 200); do
        win=$(DISPLAY=$1 xdotool search --name "$2" 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        sleep 0.05
    done
    echo "$win"
}

# A member of a group: NAME bare|BINARY SCREEN [program flags]; runs in its own folder
# and settings, its id in $top/NAME.pid. A game is put in play.
launch() {
    local name=$1 what=$2 screen=$3
    shift 3
    start_x "$name" "$screen"
    local display
    display=$(display_of "$name")
    # A folder of its own: a game starting removes the recordings games left unfinished.
    mkdir -p "$top/$name"
    [ -e "$top/$name/dat" ] || cp -r "$top/dat" "$top/$name/dat"
    if [ "$what" = bare ]; then
        (cd "$top/$name" && DISPLAY=$display exec "$bare" "$@" >/dev/null 2>&1) &
        echo $! >"$top/$name.pid"
        started+=("$!")
        return
    fi
    (cd "$top/$name" && DISPLAY=$display XDG_CONFIG_HOME="$top/$name/config" \
        exec "$what" --config "$top/$name/settings.toml" "$@" >/dev/null 2>"$top/$name.err") &
    echo $! >"$top/$name.pid"
    started+=("$!")
    local win
    win=$(window_of "$display" '^Morvane ver1\.1$')
    [ -n "$win" ] || { echo "ratios: no game window" >&2; cat "$top/$name.err" >&2; exit 1; }
}

press_z() {
    local display
    display=$(display_of "$1")
    DISPLAY=$display xdotool search --name '^Morvane ver1\.1$' windowfocus 2>/dev/null || true
    DISPLAY=$display xdotool keydown z
    sleep 0.2
    DISPLAY=$display xdotool keyup z
}

# Processor time of every thread of process $1, in ns (finer than the clock ticks of
# /proc/PID/stat).
cpu_ns() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }

# Runs the members given as "NAME:bare|game|other:SCREEN:flags..." side by side and
# appends "ROUND KEY NAME cores peakMB" for each to the results.
group() {
    local round=$1 key=$2
    shift 2
    local names=() case_line name what screen flags binary
    for case_line in "$@"; do
        IFS=: read -r name what screen flags <<<"$case_line"
        binary=$bare
        [ "$what" = game ] && binary=$game
        [ "$what" = other ] && binary=$other
        [ "$what" = bare ] && binary=bare
        # shellcheck disable=SC2086  # the flags are words
        launch "$name" "$binary" "$screen" $flags
        names+=("$name")
    done
    sleep 2
    for case_line in "$@"; do
        IFS=: read -r name what _ <<<"$case_line"
        [ "$what" = bare ] || press_z "$name"
    done
    sleep 2
    local t0=() t1=() w0 w1 i pid
    w0=$(date +%s.%N)
    for name in "${names[@]}"; do t0+=("$(cpu_ns "$(cat "$top/$name.pid")")"); done
    sleep "$secs"
    for name in "${names[@]}"; do t1+=("$(cpu_ns "$(cat "$top/$name.pid")")"); done
    w1=$(date +%s.%N)
    for i in "${!names[@]}"; do
        name=${names[$i]}
        pid=$(cat "$top/$name.pid")
        awk -v r="$round" -v k="$key" -v n="$name" -v a="${t0[$i]}" -v b="${t1[$i]}" \
            -v w0="$w0" -v w1="$w1" -v hwm="$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")" \
            'BEGIN { printf "%s %s %s %.4f %.1f\n", r, k, n, (b - a) / 1e9 / (w1 - w0), hwm / 1024 }' \
            >>"$top/results"
    done
    for name in "${names[@]}"; do
        kill "$(cat "$top/$name.pid")" 2>/dev/null || true
        kill "$(cat "$top/$name.xpid")" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}

# ms from exec to the first lit pixel of COMMAND, on a black X server of its own.
first_pixel() {
    start_x pixel 1024x768 -br
    (cd "$top" && DISPLAY=$(display_of pixel) XDG_CONFIG_HOME="$top/pixel-config" \
        "$probe" "$@" 2>/dev/null) || echo "nan"
    kill "$(cat "$top/pixel.xpid")" 2>/dev/null || true
    wait "$(cat "$top/pixel.xpid")" 2>/dev/null || true
}

# The first start of a game fills its caches (the font look-up's): not counted.
first_pixel "$game" >/dev/null
[ -n "$other" ] && first_pixel "$other" >/dev/null

: >"$top/results"
builds=(game)
[ -n "$other" ] && builds+=(other)
for round in $(seq "$rounds"); do
    echo "round $round" >&2
    # Each game case beside the bare program: two programs at a time, so that the pair
    # shares the machine's load and little else.
    for who in "${builds[@]}"; do
        group "$round" "window.$who" "bare:bare:1024x768:" "$who:$who:1024x768:"
        group "$round" "sharp.$who" "bare:bare:1920x1080:--fullscreen" \
            "$who:$who:1920x1080:--fullscreen --scale sharp"
        group "$round" "smooth.$who" "bare:bare:1920x1080:--fullscreen" \
            "$who:$who:1920x1080:--fullscreen --scale smooth"
    done
    for _ in $(seq "$pixelRuns"); do
        echo "$round pixel bare $(first_pixel "$bare") 0" >>"$top/results"
        for who in "${builds[@]}"; do
            binary=$game
            [ "$who" = other ] && binary=$other
            echo "$round pixel $who $(first_pixel "$binary") 0" >>"$top/results"
        done
    done
done

echo "raw figures (round, case, program, cores or ms, peak MB):"
sed 's/^/  /' "$top/results"
# A goal line: the ratio of each round (medians of a round's runs), their median and
# range, and the goal.
report() {
    local label=$1 key=$2 who=$3 field=$4 goal=$5
    awk -v key="$key" -v who="$who" -v f="$field" -v goal="$goal" -v label="$label" \
        -v rounds="$rounds" '
        function med(list, n,   i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
                if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
            return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
        }
        $2 == key && $3 == who { ng[$1]++; g[$1, ng[$1]] = $f }
        $2 == key && $3 == "bare" { nr[$1]++; r[$1, nr[$1]] = $f }
        END {
            out = ""; lo = 1e9; hi = 0; n = 0
            for (k = 1; k <= rounds; ++k) {
                if (ng[k] == 0 || nr[k] == 0) continue
                delete a; delete b
                for (i = 1; i <= ng[k]; ++i) a[i] = g[k, i]
                for (i = 1; i <= nr[k]; ++i) b[i] = r[k, i]
                ratio = med(a, ng[k]) / med(b, nr[k])
                out = out sprintf("%s%.2f", n ? ", " : "", ratio)
                if (ratio < lo) lo = ratio
                if (ratio > hi) hi = ratio
                all[++n] = ratio
            }
            if (n == 0) { printf "  %-26s no figures\n", label; exit }
            m = med(all, n)
            printf "  %-26s %.2fx (%.2f-%.2f; rounds %s)  goal <= %sx: %s\n",
                label, m, lo, hi, out, goal, m <= goal + 1e-9 ? "met" : "not met"
        }' "$top/results"
}
for who in "${builds[@]}"; do
    echo "${who} ($([ "$who" = game ] && echo "$game" || echo "$other")): median of the rounds' ratios to the bare program"
    report "640x480 play, cores" "window.$who" "$who" 4 1.25
    report "full screen play, sharp" "sharp.$who" "$who" 4 0.9
    report "full screen play, smooth" "smooth.$who" "$who" 4 1.0
    report "peak RSS in play" "window.$who" "$who" 5 2.2
    report "first non-black pixel" pixel "$who" 4 1.15
done
