#!/usr/bin/env bash
# check_file.sh VERIFIER DAT GAME: proves GAME/GAME.morvane (a replay file of GAME's
# recording, made by make_replay_file) with the game's dat/, and checks that it replays to
# the score the game itself reached, and to each stage's figures of GAME/expected.txt.
set -euo pipefail
verifier=$1 game=$(realpath "$3")
dat=$(realpath "$2")
name=$(basename "$game")
work=$(mktemp -d /tmp/morvane-golden-file.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dat/replay"
for part in image mask sound; do ln -s "$dat/$part" "$work/dat/$part"; done
# Named from where the caller stands, the tool working in --dir.
(cd "$game" && "$verifier" --dir "$work" --verify "$name.morvane") >"$work/out.txt"
grep -qx "ok $game/$name.morvane" "$work/out.txt" || { cat "$work/out.txt" >&2; exit 1; }
(cd "$game" && "$verifier" --dir "$work" --json --verify "$name.morvane") >"$work/out.json"
# The replayed figures printed the way the verifier prints the recording's own.
sed -n 's/^ *"\(score\|cleared\|missed\|longest_combo\)": \(-\{0,1\}[0-9]*\),\{0,1\}$/\1 \2/p' \
    "$work/out.json" >"$work/figures"
score=$(sed -n 's/^score //p' "$work/figures")
played=$(cat "$game/played_score.txt")
[ "$score" = "$played" ] || { echo "the file replays to $score, the game scored $played" >&2; exit 1; }
# Each stage's figures (cleared, longest combo, missed as the JSON sorts them) as in
# expected.txt.
stages=$(grep -v '^score' "$work/figures" | paste -d' ' - - - |
    awk '{printf "stage %d: cleared %s missed %s longest combo %s\n", NR, $2, $6, $4}')
[ "$stages" = "$(grep '^stage ' "$game/expected.txt")" ] ||
    { echo "the stages differ:" >&2; echo "$stages" >&2; exit 1; }
echo "$name.morvane: proven, score $score"
