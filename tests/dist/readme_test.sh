#!/usr/bin/env bash
# The README stays true: every picture under docs/ that it makes with
# `build/release/shadowcube ... --screenshot docs/NAME.png` is what the
# program draws today, and its build requirements name every package that
# `scripts/deps --list test` installs (the run group and the rest).
#
#   readme_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1 program=$2
readme=$source_dir/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

commands=$(grep -E '^build/release/shadowcube .*--screenshot docs/[A-Za-z0-9_-]+\.png$' "$readme" || true)
[ -n "$commands" ] || fail "the README makes no picture under docs/ with --screenshot"
while read -r line; do
  [ -n "$line" ] || continue
  picture=${line##* }
  # The command's words after the program, without the final file name.
  eval "words=(${line#build/release/shadowcube })"
  unset 'words[${#words[@]}-1]'
  "$program" "${words[@]}" "$work/picture.png" || {
    fail "the README's command failed: $line"
    continue
  }
  if ! differ=$(compare -metric AE "$work/picture.png" "$source_dir/$picture" null: 2>&1); then
    fail "$picture differs from what the program draws now ($differ pixels); run: $line"
  fi
done <<<"$commands"

# The inspector's picture (docs/inspector.png, a screenshot of the page,
# whose fonts the program does not draw) shows the story of pixel 250,120
# of the starting view: the README's --inspect command must tell the same.
grep -qF 'build/release/shadowcube --headless --inspect 250,120 ' "$readme" ||
  fail "the README does not inspect the pixel its picture of the inspector marks"
story=$("$program" --headless --inspect 250,120) || fail "--inspect 250,120 failed"
for said in "step 8 of 10, the floor (polygon 18 of the figure)" ": in shadow," \
  "final: index 25 (grey ramp, level 25;" ": the frame's pixel and depth cell"; do
  grep -qF "$said" <<<"$story" ||
    fail "docs/inspector.png shows what --inspect 250,120 no longer tells ($said); make it again"
done

section=$(sed -n '/^## Build requirements/,/^## /p' "$readme")
[ -n "$section" ] || fail "the README has no \"Build requirements\" section"
for package in $("$source_dir/scripts/deps" --list test); do
  grep -qF "\`$package\`" <<<"$section" || fail "the README's build requirements do not name $package"
done
((failed == 0)) && echo "readme: ok"
