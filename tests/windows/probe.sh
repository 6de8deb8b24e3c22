#!/usr/bin/env bash
# The Windows build's check of its libraries, against the same program built for Linux:
#   probe.sh agree    both load the game's images, a sound and the game's font without a
#                     window and must tell the same (a JPEG's pixels within a rounding)
#   probe.sh window   the Windows program opens a real window on an X server under wine
#                     and shows what it loaded: the picture is the Linux program's
# with PROBE_WINDOWS (the .exe), PROBE_LINUX, MORVANE_DAT (the game's dat/ folder) and
# MORVANE_FONT in the environment, and wine-run.sh's own variables.
set -euo pipefail
case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/morvane-probe.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}
bash "$here/wine-run.sh" --check || exit $?

# The files the game itself loads: a keyed PNG, the title JPEG, a sound effect.
images=("$MORVANE_DAT/image/police.png" "$MORVANE_DAT/image/title_bg.jpg")
sound=$MORVANE_DAT/sound/get_50.wav
# The largest difference in any channel of two RGBA dumps of one size, out of 255.
# stb_image (the Windows build's JPEG decoder) and libjpeg round the inverse DCT
# differently by a few steps; anything more is a wrong decode.
peak_difference() {
    local peak
    peak=$(compare -metric PAE -size "$3" -depth 8 "rgba:$1" "rgba:$2" null: 2>&1 >/dev/null || true)
    peak=${peak%% *}
    echo $(((${peak%.*} * 255 + 32767) / 65535))
}
jpeg_tolerance=4

# A path as the Windows program sees it: the build machine's root is wine's drive Z:.
windows_path() { printf 'Z:%s' "$1"; }

run_windows() {
    local out=$1
    shift
    local args=() image
    for image in "${images[@]}"; do args+=("$(windows_path "$image")"); done
    bash "$here/wine-run.sh" --timeout 90 "$PROBE_WINDOWS" "$@" --out "$(windows_path "$out")" \
        --font "$(windows_path "$MORVANE_FONT")" --sound "$(windows_path "$sound")" "${args[@]}"
}

case "$case_name" in
agree)
    mkdir -p "$work/linux" "$work/windows"
    # No X server at all, whatever display the caller's desktop has.
    unset DISPLAY
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    # A file under a Japanese name, as a player's folders may have: wine hands the
    # program its command line from a UTF-8 locale.
    export LC_ALL=C.UTF-8
    cp "${images[0]}" "$work/パトカー.png"
    images+=("$work/パトカー.png")
    "$PROBE_LINUX" --out "$work/linux" --font "$MORVANE_FONT" --sound "$sound" "${images[@]}" \
        >"$work/linux.txt" || fail "the Linux probe failed: $(cat "$work/linux.txt")"
    set +e
    run_windows "$work/windows" >"$work/windows.raw"
    code=$?
    set -e
    tr -d '\r' <"$work/windows.raw" >"$work/windows.txt"
    [ "$code" -eq 0 ] || fail "the Windows probe ended with $code: $(cat "$work/windows.txt")"
    # The facts that do not depend on the system: the drivers asked for, the font's
    # full-width advance (four characters at 20 px), the libraries beside SDL.
    grep -qx 'video offscreen' "$work/windows.txt" || fail "no offscreen video under wine"
    grep -qx 'text 80x20 pixels [0-9a-f]*' "$work/windows.txt" || fail "the menu text is not 80x20"
    grep -q '^sound get_50.wav bytes [1-9]' "$work/windows.txt" || fail "no sound loaded"
    diff -u "$work/linux.txt" "$work/windows.txt" || fail "Linux and Windows disagree"
    size=$(sed -n 's/^image title_bg.jpg \([0-9]*x[0-9]*\)$/\1/p' "$work/windows.txt")
    peak=$(peak_difference "$work/linux/title_bg.jpg.rgba" "$work/windows/title_bg.jpg.rgba" "$size")
    echo "title_bg.jpg: largest difference from libjpeg $peak/255"
    [ "$peak" -le "$jpeg_tolerance" ] || fail "the JPEG decodes $peak/255 away from Linux's"
    ;;
window)
    # The Linux program's window first, on the same server, as the picture to match.
    export SDL_AUDIODRIVER=dummy
    shoot() {
        local pid=$1 name=$2 id
        id=$(timeout 60 xdotool search --sync --onlyvisible --name '^Morvane probe$' | head -n1) ||
            fail "no window from the $name probe"
        # The first frame is up once the program said so.
        # (A Windows program ends its lines with CR LF.)
        shown() { tr -d '\r' <"$work/$name.raw" | grep -x shown >/dev/null; }
        for _ in $(seq 200); do shown && break; sleep 0.05; done
        shown || fail "the $name probe never showed its frame: $(cat "$work/$name.raw")"
        # The frame said to be shown may still be on its way to the X server (wine hands it
        # on itself): the picture is taken once two shots a moment apart agree.
        local previous="" now=""
        for _ in $(seq 40); do
            import -window "$id" "$work/$name.png" || fail "no picture of the $name window"
            now=$(md5sum <"$work/$name.png")
            [ "$now" = "$previous" ] && break
            previous=$now
            sleep 0.1
        done
        [ "$now" = "$previous" ] || fail "the $name window never settled"
        touch "$work/$name/quit"
        wait "$pid" || fail "the $name probe ended with $?: $(cat "$work/$name.raw")"
    }
    mkdir -p "$work/linux" "$work/windows"
    "$PROBE_LINUX" --window --out "$work/linux" --font "$MORVANE_FONT" --sound "$sound" "${images[@]}" \
        >"$work/linux.raw" 2>&1 &
    shoot $! linux
    run_windows "$work/windows" --window >"$work/windows.raw" 2>&1 &
    shoot $! windows
    tr -d '\r' <"$work/windows.raw" | grep -x 'video windows' >/dev/null || fail "wine's SDL did not use its windows video driver"
    for name in linux windows; do
        convert "$work/$name.png" -depth 8 "rgba:$work/$name.rgba" || fail "cannot read the $name picture"
        [ "$(identify -format '%wx%h' "$work/$name.png")" = 640x480 ] || fail "the $name window is not 640x480"
    done
    # The keyed PNG and the text are the same pixels; the JPEG beside them within a
    # rounding, as above.
    for part in 128x96+0+0 80x20+0+96; do
        a=$(convert "$work/linux.png" -crop "$part" -depth 8 rgba:- | md5sum)
        b=$(convert "$work/windows.png" -crop "$part" -depth 8 rgba:- | md5sum)
        [ "$a" = "$b" ] || fail "the window's $part differs from the Linux window's"
    done
    peak=$(peak_difference "$work/linux.rgba" "$work/windows.rgba" 640x480)
    echo "window: largest difference from the Linux window $peak/255"
    [ "$peak" -le "$jpeg_tolerance" ] || fail "the window is $peak/255 away from the Linux window"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
