#!/usr/bin/env bash
# The installed launcher: the XDG rules for the per-user folder, every path quoted, a
# real dat/ folder repaired instead of a nested link.
#   launcher.sh LAUNCHER   (the configured bin/morvane)
set -euo pipefail
launcher=$1
work=$(mktemp -d /tmp/morvane-launcher.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # check NAME CONDITION...: reports and remembers a failure
    local name=$1
    shift
    if "$@"; then echo "ok $name"; else echo "FAIL $name" >&2; failed=1; fi
}

# A fake install: the launcher, the data it links, and a game that reports where it was
# started and with what.
prefix="$work/pre fix"
mkdir -p "$prefix/bin" "$prefix/libexec/morvane" "$prefix/share/morvane/dat"/{image,mask,sound}
touch "$prefix/share/morvane/dat/icon.png"
cp "$launcher" "$prefix/bin/morvane"
cat >"$prefix/libexec/morvane/morvane" <<'GAME'
#!/bin/sh
pwd >"$REPORT"
for a in "$@"; do echo "arg:$a" >>"$REPORT"; done
GAME
chmod +x "$prefix/bin/morvane" "$prefix/libexec/morvane/morvane"
export REPORT="$work/report"

# run LABEL ENV... : runs the launcher with only these variables (and PATH, REPORT).
run() {
    rm -f "$REPORT"
    set +e
    env -i PATH="$PATH" REPORT="$REPORT" "$@" "$prefix/bin/morvane" --first "two words" >"$work/out" 2>"$work/err"
    code=$?
    set -e
}
# The game is given the per-user folder and works there (its --data-dir), started in the
# folder the player stood in: a file named on the command line is found where they are.
ran_in() {
    [ "$code" = 0 ] && [ "$(sed -n 2,3p "$REPORT")" = "$(printf 'arg:--data-dir\narg:%s' "$1")" ] &&
        [ "$(head -n1 "$REPORT")" = "$PWD" ]
}
linked() {
    for part in image mask sound icon.png; do
        [ "$(readlink -- "$1/dat/$part")" = "$prefix/share/morvane/dat/$part" ] || return 1
    done
    [ -d "$1/dat/replay" ]
}

home="$work/-home dir"
mkdir -p "$home"
xdg="$work/x dg"

run XDG_DATA_HOME="$xdg" HOME="$home"
check "absolute XDG_DATA_HOME is used" ran_in "$xdg/morvane"
check "links into the install" linked "$xdg/morvane"
check "arguments pass through" grep -qx "arg:two words" "$REPORT"

for relative in "relative/path" "-p" "./x" "~/x"; do
    run XDG_DATA_HOME="$relative" HOME="$home"
    check "relative XDG_DATA_HOME '$relative' is ignored" ran_in "$home/.local/share/morvane"
done
check "nothing made for the relative values" bash -c "! ls -A '$work' | grep -qE '^(relative|-p|x)\$'"

run HOME="$home"
check "no XDG_DATA_HOME: HOME's .local/share" ran_in "$home/.local/share/morvane"
check "links there too" linked "$home/.local/share/morvane"

for env in "" "HOME=" "XDG_DATA_HOME=rel" "HOME=rel XDG_DATA_HOME="; do
    # shellcheck disable=SC2086
    run $env
    check "neither usable ($env): exit 1" [ "$code" = 1 ]
    check "neither usable ($env): says why" grep -q "set HOME (or XDG_DATA_HOME) to an absolute path" "$work/err"
    check "neither usable ($env): the game did not start" [ ! -e "$REPORT" ]
done
check "nothing written at /.local" [ ! -e /.local/share/morvane ]

# A real dat/image folder (an older copy) is moved aside and the link put in its place.
repair="$work/repair"
mkdir -p "$repair/morvane/dat/image" "$repair/morvane/dat/sound"
echo mine >"$repair/morvane/dat/image/custom.png"
run XDG_DATA_HOME="$repair" HOME="$home"
check "repaired folder is a link" linked "$repair/morvane"
check "no link nested inside" bash -c "! ls -A '$repair'/morvane/dat/image.moved-aside.* | grep -qx image"
check "the player's file is kept aside" bash -c "cat '$repair'/morvane/dat/image.moved-aside.*/custom.png | grep -qx mine"
check "says what it moved" grep -q "moved '$repair/morvane/dat/image' aside" "$work/err"
run XDG_DATA_HOME="$repair" HOME="$home"
check "a second start moves nothing" [ ! -s "$work/err" ]

# An install without the (empty) mask folder, as the Debian package ships it: no link
# is made for it, and one left from an install that had it goes.
bare="$work/bare"
run XDG_DATA_HOME="$bare" HOME="$home"
mv "$prefix/share/morvane/dat/mask" "$work/mask.kept"
run XDG_DATA_HOME="$bare" HOME="$home"
check "no mask in the install: the game still starts" ran_in "$bare/morvane"
check "no mask in the install: no link to it" bash -c "[ ! -L '$bare/morvane/dat/mask' ] && [ ! -e '$bare/morvane/dat/mask' ]"
check "no mask in the install: the rest is linked" \
    [ "$(readlink -- "$bare/morvane/dat/image")" = "$prefix/share/morvane/dat/image" ]
mv "$work/mask.kept" "$prefix/share/morvane/dat/mask"

# Started through a link to the launcher (as a desktop entry or ~/bin may do).
ln -s "$prefix/bin/morvane" "$work/link"
rm -f "$REPORT"
env -i PATH="$PATH" REPORT="$REPORT" HOME="$home" "$work/link" >/dev/null 2>&1 && code=0 || code=$?
check "through a link" ran_in "$home/.local/share/morvane"
exit $failed
