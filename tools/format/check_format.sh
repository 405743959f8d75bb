#!/bin/sh
# Fails when a C++ file tracked by git in the source tree (first argument) is
# not formatted as the root .clang-format says, naming the files and lines.
# Exits 77 (skipped) when clang-format or git is missing or the tree is no
# git checkout.
root=${1:?usage: check_format.sh SOURCE_DIR}
command -v clang-format >/dev/null 2>&1 || { echo "clang-format not found: format check skipped"; exit 77; }
command -v git >/dev/null 2>&1 || { echo "git not found: format check skipped"; exit 77; }
cd "$root" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: format check skipped"; exit 77; }
if git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --style=file --dry-run --Werror; then
    echo "every tracked C++ file is formatted"
else
    echo "run clang-format -i on the files above" >&2
    exit 1
fi
