#!/bin/sh
# Installs the build into a scratch prefix and packs it as a .deb, both
# outside the checkout, and checks that the installed commands work from
# there: a section computed, the first run of the program making its drive
# from the installed data, and the package's files and dependencies.
#   install_test.sh BUILD_DIR
set -eu
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lomi-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" || fail "cmake --install"
for command in lomi lomi-section lomi-catalogue; do
    [ -x "$prefix/bin/$command" ] || fail "no $prefix/bin/$command"
done
for file in varno.msg varno-it.msg varno-en.msg varno.fnt p2.shp p3.shp p4.shp name.ndx fonts/helv1.fon fonts/notice.txt; do
    [ -f "$prefix/share/lomi/$file" ] || fail "no share/lomi/$file"
done
[ -f "$prefix/lib/lomi/lomi-window.so" ] || fail "no window module in lib/lomi"
for page in lomi lomi-section lomi-catalogue lomi-size; do
    [ -f "$prefix/share/man/man1/$page.1" ] || fail "no man page $page.1"
done
[ -f "$prefix/share/applications/lomi.desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/icons/hicolor/scalable/apps/lomi.svg" ] || fail "no icon"

# A computation from the installed calculator.
"$prefix/bin/lomi-section" 4 B=150 F=15 C=180 S=10 H=100 T=10 > "$scratch/section.json" || fail "lomi-section"
grep -q '"properties"' "$scratch/section.json" || fail "lomi-section printed no properties"

# The first run makes the default drive from the installed data and says so.
home=$scratch/home
mkdir -p "$home"
printf 'Space Up Enter\n' > "$scratch/leave.keys"
(cd "$scratch" && env -u LOMI_DRIVE -u XDG_DATA_HOME -u LC_ALL -u LC_MESSAGES -u LOMI_LANG HOME="$home" \
    LANG=it_IT.UTF-8 LOMI_VIDEO=headless LOMI_KEYS="$scratch/leave.keys" \
    "$prefix/bin/lomi" 2> "$scratch/first.err") || fail "first run: status $? ($(cat "$scratch/first.err"))"
drive=$home/.local/share/lomi
[ -f "$drive/varno/varno.msg" ] && [ -f "$drive/varno/p2.shp" ] || fail "the first run made no drive"
grep -q "made the data drive.*Italian messages (LANG=it_IT.UTF-8" "$scratch/first.err" ||
    fail "the first run did not say it made the drive in Italian: $(cat "$scratch/first.err")"
cmp -s "$drive/varno/varno.msg" "$prefix/share/lomi/varno-it.msg" || fail "an Italian locale got another message file"
# Any other locale gets English, and LOMI_LANG chooses whatever the locale.
for choice in "LANG=en_GB.UTF-8:en" "LANG=de_DE.UTF-8:en" "LANG=C:en" "LOMI_LANG=en LANG=it_IT.UTF-8:en" \
    "LOMI_LANG=it LC_ALL=C:it"; do
    other=$scratch/home-$(echo "${choice%:*}" | tr -c 'A-Za-z0-9' _)
    mkdir -p "$other"
    env -u LOMI_DRIVE -u XDG_DATA_HOME -u LC_ALL -u LC_MESSAGES -u LANG -u LOMI_LANG HOME="$other" ${choice%:*} \
        "$prefix/bin/lomi-catalogue" list > /dev/null 2>&1 || fail "lomi-catalogue list with ${choice%:*}"
    cmp -s "$other/.local/share/lomi/varno/varno.msg" "$prefix/share/lomi/varno-${choice##*:}.msg" ||
        fail "${choice%:*} did not give the ${choice##*:} message file"
done
# A later run keeps what the drive holds, its language too, and says nothing of it.
env -u LOMI_DRIVE -u XDG_DATA_HOME LOMI_LANG=en HOME="$home" "$prefix/bin/lomi-catalogue" add "KEPT 1" 4 B=150 F=15 C=180 S=10 H=100 T=10 \
    > /dev/null 2> "$scratch/add.err" || fail "lomi-catalogue add ($(cat "$scratch/add.err"))"
(cd "$scratch" && env -u LOMI_DRIVE -u XDG_DATA_HOME HOME="$home" LOMI_VIDEO=headless LOMI_KEYS="$scratch/leave.keys" \
    "$prefix/bin/lomi" 2> "$scratch/second.err") || fail "second run"
[ -s "$scratch/second.err" ] && fail "second run said: $(cat "$scratch/second.err")"
cmp -s "$drive/varno/varno.msg" "$prefix/share/lomi/varno-it.msg" || fail "a drive already made changed its language"
env -u LOMI_DRIVE -u XDG_DATA_HOME HOME="$home" "$prefix/bin/lomi-catalogue" list | grep -q '"KEPT 1"' ||
    fail "the stored profile was lost"
# An empty LOMI_DRIVE folder: the advice is the installation's own, under the
# program's own name, and the message ends its line.
mkdir -p "$scratch/empty"
status=0
(cd "$scratch" && LOMI_DRIVE="$scratch/empty" LOMI_VIDEO=headless LOMI_KEYS="$scratch/leave.keys" \
    "$prefix/bin/lomi" > "$scratch/empty.out" 2> "$scratch/empty.err") || status=$?
[ "$status" -eq 1 ] || fail "an empty LOMI_DRIVE gave status $status"
grep -qF "lomi: LOMI_DRIVE names $scratch/empty, which holds no folder varno: copy $prefix/share/lomi to $scratch/empty/varno, or unset LOMI_DRIVE" \
    "$scratch/empty.err" || fail "no installation advice: $(cat "$scratch/empty.err")"
grep -q "scripts/" "$scratch/empty.err" && fail "an installation advised the build tree's scripts"
[ "$(tail -c 1 "$scratch/empty.out" | od -An -c | tr -d ' ')" = '\n' ] || fail "the fatal message ends no line"
LOMI_DRIVE="$scratch/empty" "$prefix/bin/lomi-section" 4 B=150 F=15 C=180 S=10 H=100 T=10 --listing "$scratch/x.lst" \
    > /dev/null 2> "$scratch/section.err" && fail "a listing without messages succeeded"
grep -q "^lomi-section: no message file at " "$scratch/section.err" ||
    fail "lomi-section did not report under its own name: $(cat "$scratch/section.err")"
# An explicit drive that does not exist stays an error.
status=0
LOMI_DRIVE=$scratch/none "$prefix/bin/lomi-catalogue" list > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a missing LOMI_DRIVE gave status $status"

# The Debian package: its files, its dependencies, and commands that run
# from wherever it is unpacked.
if command -v cpack > /dev/null && command -v dpkg-deb > /dev/null; then
    (cd "$build" && cpack -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1) ||
        fail "cpack: $(tail -5 "$scratch/cpack.log")"
    deb=$(ls "$scratch"/package/*.deb | head -1)
    [ -f "$deb" ] || fail "cpack made no .deb"
    dpkg-deb -c "$deb" > "$scratch/contents"
    for path in ./usr/bin/lomi ./usr/lib/lomi/lomi-window.so ./usr/bin/lomi-section ./usr/bin/lomi-catalogue ./usr/share/lomi/varno.msg \
        ./usr/share/lomi/varno-it.msg ./usr/share/lomi/varno-en.msg \
        ./usr/share/applications/lomi.desktop; do
        grep -q " $path\$" "$scratch/contents" || fail "the package holds no $path"
    done
    if [ -x "$prefix/bin/lomi-size" ]; then
        grep -q ' ./usr/bin/lomi-size$' "$scratch/contents" || fail "the package holds no lomi-size"
    fi
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "$depends" | grep -q 'libsdl2-2.0-0' || fail "Depends lacks SDL2: $depends"
    echo "$depends" | grep -q 'libc6' || fail "Depends lacks libc6: $depends"
    dpkg-deb -x "$deb" "$scratch/unpacked"
    "$scratch/unpacked/usr/bin/lomi-section" 2 B=200 F=20 H=300 T=12 | grep -q '"properties"' ||
        fail "the unpacked calculator does not work"
fi
echo "install: every check passed"
