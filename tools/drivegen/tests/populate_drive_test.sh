#!/bin/sh
# populate-drive.sh fills in what is missing and never replaces a catalogue.
set -eu
script=$1
drivegen=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$drivegen" "$work/src"
printf 'messages v2' > "$work/src/varno.msg"
mkdir -p "$work/src/fonts" "$work/dest/fonts"
printf 'font v2' > "$work/src/fonts/helv1.fon"
printf 'font v1' > "$work/dest/fonts/helv1.fon"
mkdir -p "$work/dest"
printf 'user profiles' > "$work/dest/p3.shp"
printf 'user index' > "$work/dest/A.NDX"
printf 'messages v1' > "$work/dest/varno.msg"

sh "$script" "$work/src" "$work/dest"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(cat "$work/dest/p3.shp")" = "user profiles" ] || fail "p3.shp was overwritten"
[ "$(cat "$work/dest/A.NDX")" = "user index" ] || fail "A.NDX was overwritten"
[ ! -e "$work/dest/a.ndx" ] || fail "a.ndx was added beside A.NDX"
[ "$(cat "$work/dest/varno.msg")" = "messages v2" ] || fail "varno.msg was not refreshed"
[ "$(cat "$work/dest/fonts/helv1.fon")" = "font v2" ] || fail "the font folder was not refreshed"
cmp -s "$work/src/p2.shp" "$work/dest/p2.shp" || fail "p2.shp was not copied"
[ "$(od -An -tx1 "$work/dest/p4.shp" | tr -d ' \n')" = "00005800" ] || fail "p4.shp is not N=0, E=88"
[ "$(od -An -tx1 "$work/dest/name.ndx" | tr -d ' \n')" = "0000" ] || fail "name.ndx is not T=0"
echo ok
