#!/usr/bin/env bash
# The Debian package as a player gets it, unpacked into a temporary root (dpkg-deb -x)
# instead of /usr, and run by an ordinary user (nobody, when the suite runs as root):
#   package.sh contents   what the package holds and where, and what it depends on
#   package.sh verifier   the packaged verifier replays the golden games from the
#                         player's folder, as the installed tool finds it
#   package.sh game       the packaged launcher starts the game: a window opens, the
#                         player's folder links into the unpacked root, closing ends it
# with MORVANE_DEB (the .deb), MORVANE_VERSION, MORVANE_SOURCE and MORVANE_CHECK (the
# e2e close helper) in the environment.
set -euo pipefail
case_name=$1
work=$(mktemp -d /tmp/morvane-package.XXXXXX)
chmod 755 "$work"
source "$MORVANE_SOURCE/tests/e2e/lib.sh"

[ -f "$MORVANE_DEB" ] ||
    fail "no package $MORVANE_DEB (the package_build test makes it; debian/changelog's version must be the project's, $MORVANE_VERSION)"
root=$work/root
dpkg-deb -x "$MORVANE_DEB" "$root" || fail "dpkg-deb -x failed"
chmod 755 "$root"

# The ordinary user the game runs as, with a home of that user's own and none of the
# caller's per-user folders.
player=(env)
if [ "$(id -u)" -eq 0 ]; then
    player=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
fi
player+=(-u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR)
home=$work/home
mkdir -p "$home"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$home"
as_player() { "${player[@]}" HOME="$home" XDG_DATA_HOME="$home/.local/share" "$@"; }
player_uid=$(as_player id -u)
[ "$player_uid" -ne 0 ] || fail "the player is root"

case "$case_name" in
contents)
    for f in usr/games/morvane usr/games/morvane-replay usr/lib/games/morvane/morvane \
        usr/share/applications/morvane.desktop usr/share/metainfo/org.morvane.Morvane.metainfo.xml \
        usr/share/man/man6/morvane.6.gz usr/share/man/man6/morvane-replay.6.gz \
        usr/share/morvane/dat/image/title_bg.jpg usr/share/morvane/dat/sound/bom10.wav \
        usr/share/doc/morvane/copyright; do
        [ -e "$root/$f" ] || fail "no /$f in the package"
    done
    for size in 64 128 256; do
        [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/morvane.png" ] || fail "no ${size} px icon"
    done
    # Nothing of a build tree's or a prefix's own layout.
    [ ! -e "$root/usr/bin" ] && [ ! -e "$root/usr/libexec" ] || fail "programs outside /usr/games and /usr/lib/games"
    depends=$(dpkg-deb -f "$MORVANE_DEB" Depends)
    grep -q 'fonts-ipafont-gothic' <<<"$depends" || fail "the package does not depend on the game's font: $depends"
    grep -q 'libsdl2-2.0-0' <<<"$depends" || fail "the package's Depends lack SDL: $depends"
    desktop=$root/usr/share/applications/morvane.desktop
    grep -q '^Keywords=.*;$' "$desktop" || fail "the desktop entry has no Keywords"
    grep -q '^Name\[ja\]=.' "$desktop" || fail "the desktop entry has no Japanese name"
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.morvane.Morvane.metainfo.xml" >/dev/null ||
        fail "the packaged metainfo does not validate"
    ;;
verifier)
    # The installed tool without --dir, from a folder with no dat/: it reads the
    # player's folder, which it links into the (unpacked) install itself.
    replays=$home/.local/share/morvane/dat/replay
    for game in "$MORVANE_SOURCE"/tests/replays/*/; do
        [ -f "$game/expected.txt" ] || continue
        name=$(basename "$game")
        as_player mkdir -p "$replays"
        as_player cp "$game/replay.dat" "$game/replay_key.dat" "$replays/"
        (cd / && as_player "$root/usr/games/morvane-replay") >"$work/$name.txt" 2>"$work/err" ||
            fail "$name: the packaged verifier failed"
        diff -u "$game/expected.txt" "$work/$name.txt" || fail "$name: the packaged verifier's output differs"
        echo "$name: as expected"
    done
    image=$(readlink "$home/.local/share/morvane/dat/image")
    [ "$image" = "$root/usr/share/morvane/dat/image" ] || fail "the verifier linked the images from '$image'"
    ;;
game)
    start_x
    export SDL_AUDIODRIVER=dummy MORVANE_NO_ERROR_DIALOG=1
    launch / "${player[@]}" HOME="$home" XDG_DATA_HOME="$home/.local/share" "$root/usr/games/morvane"
    find_window
    data=$home/.local/share/morvane
    [ "$(stat -c %u "$data/dat/replay")" = "$player_uid" ] || fail "the player's folder is not the player's"
    for part in image sound icon.png; do
        [ "$(readlink "$data/dat/$part")" = "$root/usr/share/morvane/dat/$part" ] ||
            fail "dat/$part is linked to '$(readlink "$data/dat/$part")', not into the unpacked package"
    done
    close_game "the packaged game"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
