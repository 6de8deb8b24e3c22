#!/usr/bin/env bash
# Install checks: bash install.sh CASE, with MORVANE_SOURCE, MORVANE_BUILD (and
# MORVANE_SHIPPED, MORVANE_REPLAY) in the environment.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}
pkg="$MORVANE_SOURCE/packaging"

# The width and height of a PNG, from its header.
png_size() {
    local hex
    hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
    echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

# Every long option a tool's --help lists must be in its manual page.
options_documented() {
    local tool=$1 page=$2 option
    for option in $("$tool" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$page" ||
            fail "$(basename "$page") does not mention $option"
    done
}

case "$case_name" in
metainfo)
    appstreamcli validate --no-net "$pkg/morvane.metainfo.xml" || fail "the metainfo does not validate"
    # It names the desktop file and the programs that are installed.
    grep -q '<launchable type="desktop-id">morvane.desktop</launchable>' "$pkg/morvane.metainfo.xml" ||
        fail "no launchable"
    [ -f "$pkg/morvane.desktop.in" ] || fail "no desktop file to launch"
    ;;
manpages)
    for page in "$pkg/morvane.6" "$pkg/morvane-replay.6"; do
        warnings=$(LC_ALL=C.UTF-8 groff -t -man -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
        grep -q '^\.TH [A-Z-]* 6 ' "$page" || fail "$(basename "$page") is not in section 6"
    done
    [ -n "${MORVANE_SHIPPED:-}" ] && options_documented "$MORVANE_SHIPPED" "$pkg/morvane.6"
    [ -n "${MORVANE_REPLAY:-}" ] && options_documented "$MORVANE_REPLAY" "$pkg/morvane-replay.6"
    for option in --dir --timedemo --version --list --verify --json; do
        grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$pkg/morvane-replay.6" ||
            fail "morvane-replay.6 does not mention $option"
    done
    ;;
tree)
    prefix="$work/prefix"
    cmake --install "$MORVANE_BUILD" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
    for f in bin/morvane bin/morvane-replay share/applications/morvane.desktop \
        share/metainfo/org.morvane.Morvane.metainfo.xml \
        share/man/man6/morvane.6 share/man/man6/morvane-replay.6 \
        share/morvane/dat/icon.png share/mime/packages/morvane.xml; do
        [ -e "$prefix/$f" ] || fail "no $f"
    done
    for size in 64 128 256; do
        icon="$prefix/share/icons/hicolor/${size}x${size}/apps/morvane.png"
        [ -f "$icon" ] || fail "no ${size} px icon"
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size} px icon is $(png_size "$icon")"
    done
    # The large icons are the small one's pixels in whole blocks.
    if command -v convert >/dev/null; then
        small=$(convert "$prefix/share/icons/hicolor/64x64/apps/morvane.png" -depth 8 rgb:- | md5sum)
        big=$(convert "$prefix/share/icons/hicolor/256x256/apps/morvane.png" -sample 64x64 -depth 8 rgb:- | md5sum)
        [ "$small" = "$big" ] || fail "the 256 px icon is not the 64 px one enlarged"
    fi
    appstreamcli validate --no-net "$prefix/share/metainfo/org.morvane.Morvane.metainfo.xml" >/dev/null ||
        fail "the installed metainfo does not validate"
    # The desktop file opens replay files (their type and its handler: e2e_desktop_double_click).
    desktop="$prefix/share/applications/morvane.desktop"
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "the desktop file does not validate: $out"
    grep -qx 'MimeType=application/x-morvane-replay;' "$desktop" || fail "the desktop file names no type"
    xmllint --noout "$prefix/share/mime/packages/morvane.xml" || fail "the type's file is not XML"
    # The launcher passes the player's options on: --version answers without a display.
    version=$(env -u DISPLAY XDG_DATA_HOME="$work/xdg" "$prefix/bin/morvane" --version) ||
        fail "the installed morvane --version failed"
    [ "$version" = "morvane 1.1" ] || fail "the installed morvane --version printed '$version'"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
