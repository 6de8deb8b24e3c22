#!/usr/bin/env bash
# The Windows zip as a player gets it: made from the suite's Windows tree by
# scripts/package's recipe (scripts/windows-zip), at most 8 MB, laid out as the programs
# find their parts; unpacked into a folder of its own, its verifier checks a golden game
# and its game starts with no option at all (its data shown in the user's folder, its
# own face) and shows the title.
# With MORVANE_WINDOWS_TREE, MORVANE_GOLDEN, MORVANE_CHECK and wine-run.sh's variables.
set -euo pipefail
case_name=zip
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bash "$here/wine-run.sh" --check || exit $?
work=$(mktemp -d /tmp/morvane-zip.XXXXXX)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
wineserver=$(dirname "${MORVANE_WINE:-/usr/lib/wine/wine64}")/wineserver
on_cleanup() { WINEPREFIX=$MORVANE_WINEPREFIX "$wineserver" -k 2>/dev/null || true; }

made=$(bash "$root/scripts/windows-zip" "$work/dist" | tail -n1)
zip=${made% (*}
[ -f "$zip" ] || fail "no zip made ($made)"
size=$(stat -c %s "$zip")
echo "$(basename "$zip"): $size bytes"
[ "$size" -le 8000000 ] || fail "the zip is $size bytes, more than 8 MB"
mkdir -p "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip")
top=$work/unpacked/$(basename "$zip" .zip)
for part in morvane.exe morvane-replay.exe README.txt dat/image/title_bg.jpg dat/sound/get_50.wav \
    dat/icon.png fonts/ipag.ttf fonts/IPA_Font_License.txt licences/libsdl2.txt; do
    [ -e "$top/$part" ] || fail "the zip has no $part"
done
x86_64-w64-mingw32-objdump -h "$top/morvane.exe" | grep '\.debug' >/dev/null && fail "the game is not stripped"

# The verifier, from the unpacked folder, on a golden game.
mkdir -p "$work/golden/dat/replay"
cp "$MORVANE_GOLDEN/careful/replay.dat" "$MORVANE_GOLDEN/careful/replay_key.dat" "$work/golden/dat/replay/"
cp -r "$top/dat/image" "$top/dat/sound" "$work/golden/dat/"
bash "$here/wine-run.sh" "$top/morvane-replay.exe" --dir "Z:$work/golden" | tr -d '\r' >"$work/report"
cmp -s "$work/report" "$MORVANE_GOLDEN/careful/expected.txt" || fail "the unpacked verifier's report differs"

# The game with no option: it plays in the user's folder (wine's), its data copied there.
start_x
(cd "$work" && exec bash "$here/wine-run.sh" --timeout 120 "$top/morvane.exe" >"$work/out" 2>"$work/err") &
gpid=$!
work_dat=$work/dat
mkdir -p "$work_dat"
ln -s "$top/dat/image" "$work_dat/image"
find_window
title_shown unpacked || fail "no title from the unpacked game ($m)"
close_game "the unpacked game"
home=$MORVANE_WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/morvane
[ -f "$home/dat/image/title_bg.jpg" ] || fail "no data in the user's folder ($home)"
echo "unpacked: the verifier's report as expected, the game's title shown, its data in the user's folder"
