#!/usr/bin/env bash
# The verifier on damaged replay files: exit 1 and the damage named, file and reason.
#   replay_damage.sh VERIFIER DAT
set -euo pipefail
verifier=$1 dat=$2
work=$(mktemp -d /tmp/morvane-damage.XXXXXX)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
# As root, permission bits bind only without the override capabilities.
wrap=()
if [ "$(id -u)" = 0 ]; then wrap=(setpriv --bounding-set=-dac_override,-dac_read_search); fi
failed=0
R=$work/dat/replay
cases=(
    "seed missing|rm R/replay.dat|dat/replay/replay.dat: missing"
    "keys missing|rm R/replay_key.dat|dat/replay/replay_key.dat: missing"
    "seed a folder|rm R/replay.dat; mkdir R/replay.dat|dat/replay/replay.dat: a folder, not a regular file"
    "keys a FIFO|rm R/replay_key.dat; mkfifo R/replay_key.dat|dat/replay/replay_key.dat: a FIFO, not a regular file"
    "seed a FIFO|rm R/replay.dat; mkfifo R/replay.dat|dat/replay/replay.dat: a FIFO, not a regular file"
    "keys a link to /dev/zero|rm R/replay_key.dat; ln -s /dev/zero R/replay_key.dat|dat/replay/replay_key.dat: a device, not a regular file"
    "keys longer than an hour|truncate -s 24192112 R/replay_key.dat|dat/replay/replay_key.dat: 24192112 bytes, more than the 24192111 a file of its kind may hold"
    "keys unreadable|chmod 000 R/replay_key.dat|dat/replay/replay_key.dat: Permission denied"
    "seed empty|: >R/replay.dat|dat/replay/replay.dat: 0 bytes, a seed is exactly 4"
    "seed 3 bytes|head -c 3 /dev/zero >R/replay.dat|dat/replay/replay.dat: 3 bytes, a seed is exactly 4"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name make expected <<<"$c"
    chmod -R u+rwX "$work" 2>/dev/null || true
    rm -rf "$work/dat"
    mkdir -p "$R"
    for part in image mask sound; do ln -s "$dat/$part" "$work/dat/$part"; done
    head -c 4 /dev/zero >"$R/replay.dat"
    head -c 1120 /dev/zero >"$R/replay_key.dat"
    eval "${make//R/\$R}"
    set +e
    err=$("${wrap[@]}" "$verifier" --dir "$work" 2>&1 >/dev/null)
    code=$?
    set -e
    if [ "$code" != 1 ] || [ "$err" != "morvane-replay: $expected" ]; then
        echo "FAIL $name: exit $code, said: $err" >&2
        failed=1
    else
        echo "ok $name: $err"
    fi
done
exit $failed
