#!/usr/bin/env bash
# check_file.sh VERIFIER DAT GAME: proves GAME/GAME.morvane (a replay file of GAME's
# recording, made by make_replay_file) with the game's dat/, and checks that it replays to
# the score the game itself reached, and to the figures of GAME/expected.txt.
set -euo pipefail
verifier=$1 game=$3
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
played=$(cat "$game/played_score.txt")
score=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["replayed"]["score"])' "$work/out.json")
[ "$score" = "$played" ] || { echo "the file replays to $score, the game scored $played" >&2; exit 1; }
stage1=$(python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))[0]["replayed"]["stages"][0]; print("stage 1: cleared %d missed %d longest combo %d" % (s["cleared"], s["missed"], s["longest_combo"]))' "$work/out.json")
grep -qx "$stage1" "$game/expected.txt" || { echo "stage 1 differs: $stage1" >&2; exit 1; }
echo "$name.morvane: proven, score $score"
