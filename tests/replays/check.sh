#!/usr/bin/env bash
# check.sh VERIFIER DAT GAME: replays GAME's recording with the game's dat/ and
# compares the verifier's output with GAME/expected.txt and with the recorded score.
set -euo pipefail
verifier=$1 game=$3
# The links below must reach dat/ from the work folder, wherever the caller stands.
dat=$(realpath "$2")
work=$(mktemp -d /tmp/morvane-golden.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dat/replay"
for part in image mask sound; do ln -s "$dat/$part" "$work/dat/$part"; done
cp "$game/replay.dat" "$game/replay_key.dat" "$work/dat/replay/"
"$verifier" --dir "$work" > "$work/actual.txt"
diff -u "$game/expected.txt" "$work/actual.txt"
# The score the game itself reached when it was recorded.
played=$(cat "$game/played_score.txt")
grep -qx "final score: $played" "$work/actual.txt" || { echo "the game scored $played" >&2; exit 1; }
echo "$(basename "$game"): output as expected"
