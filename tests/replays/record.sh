#!/usr/bin/env bash
# record.sh BUILD_DIR: records the three golden games anew and writes their expected
# verifier output. Review the new outputs before committing them.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for game in careful reckless idle; do
    "$build/tests/replays/record_golden" "$game" "$here/$game"
    work=$(mktemp -d)
    mkdir -p "$work/dat/replay"
    for part in image mask sound; do ln -s "$build/dat/$part" "$work/dat/$part"; done
    cp "$here/$game/replay.dat" "$here/$game/replay_key.dat" "$work/dat/replay/"
    "$build/morvane-replay" --dir "$work" > "$here/$game/expected.txt"
    rm -rf "$work"
done
