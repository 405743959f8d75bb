#!/bin/sh
# Copies the delivered contents of "\varno" into a drive's varno directory.
#   populate-drive.sh SOURCE_DIR DEST_DIR
# e.g. populate-drive.sh build/drive/varno "$LOMI_DRIVE/varno"
# Catalogue (.shp) and index (.ndx) files already in DEST_DIR hold the user's
# profiles and are never overwritten; every other file (message file, stroke
# font, the raster fonts of the folder "fonts") is refreshed.
set -eu
if [ $# -ne 2 ]; then
    echo "usage: $0 SOURCE_DIR DEST_DIR" >&2
    exit 2
fi
src=$1
dest=$2
if [ ! -d "$src" ]; then
    echo "$0: $src is not a directory (build the project first)" >&2
    exit 1
fi
mkdir -p "$dest"
# The delivered folders (the raster fonts) are copied by the same rules.
for folder in "$src"/*; do
    [ -d "$folder" ] || continue
    "$0" "$folder" "$dest/$(basename "$folder")"
done
for file in "$src"/*; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    case "$name" in
    *.shp | *.ndx | *.SHP | *.NDX)
        # A name differing only in case counts as present, as on DOS.
        if ls "$dest" | grep -qixF -- "$name"; then
            continue
        fi
        ;;
    esac
    cp -- "$file" "$dest/$name.tmp.$$"
    mv -f -- "$dest/$name.tmp.$$" "$dest/$name"
done
