#!/usr/bin/env bash
# The README and the usage page stay true:
# - every picture under docs/ that they make with
#   `build/release/shadowcube ... --screenshot docs/NAME.png` is what the
#   program draws today;
# - every command of theirs runs as written from the project folder: each
#   `build/release/shadowcube ...` line of a shell block is one the program
#   takes (its options and values parse), and a headless one runs and ends
#   with status 0; each `scripts/...` it names is there to run;
# - the inspector's picture shows what their --inspect command tells;
# - every option of --help is in the usage page, and every page they link
#   to is there;
# - the usage page's build requirements name every package that
#   `scripts/deps --list test` installs (the run group and the rest).
#
#   readme_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1 program=$2
pages=("$source_dir/README.md" "$source_dir/docs/usage.md")
usage=$source_dir/docs/usage.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The lines of the pages' shell blocks, each with the page it is on.
blocks() {
  for page in "${pages[@]}"; do
    awk -v page="${page#"$source_dir"/}" '/^```sh$/ {on = 1; next} /^```/ {on = 0} on {print page "\t" $0}' "$page"
  done
}

commands=$(grep -hE '^build/release/shadowcube .*--screenshot docs/[A-Za-z0-9_-]+\.png$' "${pages[@]}" || true)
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

ran=0
while IFS=$'\t' read -r page line; do
  line=${line%%#*}                     # a comment after the command
  line=${line%"${line##*[! ]}"}        # and the spaces before it
  case "$line" in
    build/release/shadowcube*)
      eval "words=(${line#build/release/shadowcube})"
      # Every option and value parses: with --version nothing else is done.
      out=$("$program" "${words[@]}" --version 2>&1) || fail "$page: the program refuses: $line ($out)"
      # A headless command that writes no picture of the pages runs as it is.
      if [[ " ${words[*]} " == *" --headless "* && "$line" != *docs/* ]]; then
        rm -rf "$work/run" && mkdir "$work/run"
        (cd "$work/run" && "$program" "${words[@]}" >/dev/null 2>"$work/err") ||
          fail "$page: the command failed: $line ($(cat "$work/err"))"
        ran=$((ran + 1))
      fi
      ;;
    scripts/*)
      script=${line%% *}
      [ -x "$source_dir/$script" ] || fail "$page: $script is not there to run: $line"
      ;;
  esac
done < <(blocks)
((ran > 0)) || fail "no headless command of the pages was run"

# The inspector's picture (docs/inspector.png, a screenshot of the page,
# whose fonts the program does not draw) shows the story of pixel 250,120
# of the starting view: the pages' --inspect command must tell the same.
grep -qF 'build/release/shadowcube --headless --inspect 250,120' "${pages[@]}" ||
  fail "the pages do not inspect the pixel their picture of the inspector marks"
story=$("$program" --headless --inspect 250,120) || fail "--inspect 250,120 failed"
for said in "step 8 of 10, the floor (polygon 18 of the figure)" ": in shadow," \
  "final: index 25 (grey ramp, level 25;" ": the frame's pixel and depth cell"; do
  grep -qF "$said" <<<"$story" ||
    fail "docs/inspector.png shows what --inspect 250,120 no longer tells ($said); make it again"
done

for option in $("$program" --help | grep -oE '^ +--[a-z-]+' | tr -d ' '); do
  grep -qe "\`$option" "$usage" || fail "docs/usage.md does not tell of $option"
done
for page in "$source_dir/README.md" "$source_dir"/docs/*.md; do
  for link in $(grep -oE '\]\([^)#:]+' "$page" | sed 's/^](//'); do
    [ -e "$(dirname "$page")/$link" ] || fail "${page#"$source_dir"/} links to $link, which is not there"
  done
done

section=$(sed -n '/^## Build requirements/,/^## /p' "$usage")
[ -n "$section" ] || fail "docs/usage.md has no \"Build requirements\" section"
for package in $("$source_dir/scripts/deps" --list test); do
  grep -qF "\`$package\`" <<<"$section" || fail "the build requirements do not name $package"
done
((failed == 0)) && echo "readme: ok ($ran headless commands run)"
