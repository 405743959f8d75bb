#!/bin/sh
# Each man page renders without a warning, and names every option that its
# command's --help lists.
#   man_pages_test.sh MAN_DIR COMMAND...   (each COMMAND the path of a program)
set -eu
man_dir=$1
shift
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
failed=0
for command in "$@"; do
    name=$(basename "$command")
    page=$man_dir/$name.1
    if [ ! -f "$page" ]; then
        fail "$name has no man page $page"
        continue
    fi
    warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$name.1: man warns: $warnings"
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$name.1: groff warns: $warnings"

    # The page as read, in plain ASCII: overstrikes gone, words hyphenated
    # across a line end joined again, typographic hyphens and minus signs
    # made plain.
    text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2> /dev/null | col -bx |
        sed -e 's/\xe2\x80\x90/-/g' -e 's/\xe2\x88\x92/-/g' | sed -e ':a' -e '/-$/{N;s/-\n *//;ba' -e '}')
    [ -n "$text" ] || fail "$name.1 renders empty"

    help=$("$command" --help) || fail "$name --help failed"
    # The options are the lines of the help's "Options:" section that begin
    # with one: "  -h, --help ..." or "      --csv ...".
    options=$(printf '%s\n' "$help" | sed -n '/^Options:/,/^$/p' |
        grep -E '^ +-' | sed -E 's/^ +((-[A-Za-z0-9], )?--?[A-Za-z0-9][A-Za-z0-9-]*).*/\1/' | tr ',' ' ')
    [ -n "$options" ] || fail "$name --help lists no options"
    for option in $options; do
        printf '%s\n' "$text" | grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" ||
            fail "$name.1 does not name $option, which $name --help lists"
    done
done
[ "$failed" -eq 0 ] && echo "man pages: every check passed"
exit "$failed"
