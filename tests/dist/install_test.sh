#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file a user expects, a man
# page that man shows without a warning, a desktop entry that
# desktop-file-validate passes, a square icon, and the installed program
# running from another folder, drawing what the build's program draws.
#
#   install_test.sh CMAKE BUILD_DIR PROGRAM
set -euo pipefail
cmake=$1 build=$2 program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(tail -n 3 "$work/install.log")"
p=$work/prefix
for f in bin/shadowcube share/man/man1/shadowcube.1.gz share/applications/shadowcube.desktop \
  share/icons/hicolor/128x128/apps/shadowcube.png share/doc/shadowcube/README.md \
  share/doc/shadowcube/LICENSE share/doc/shadowcube/copyright share/doc/shadowcube/docs/shadowcube.png \
  share/doc/shadowcube/docs/usage.md share/doc/shadowcube/changelog.gz; do
  [ -f "$p/$f" ] || fail "$f is not installed"
done
[ -x "$p/bin/shadowcube" ] || fail "bin/shadowcube is not executable"
# The user's documents only: the developers' pages stay in the source.
for f in testing.md reliability.md speed.md; do
  [ ! -e "$p/share/doc/shadowcube/docs/$f" ] || fail "the developers' docs/$f is installed"
done
gzip -t "$p/share/doc/shadowcube/changelog.gz" || fail "the changelog is no whole gzip file"
zcat "$p/share/doc/shadowcube/changelog.gz" | head -n 1 | grep -qE '^shadowcube \([0-9.]+\) ' ||
  fail "the changelog does not start as a Debian changelog"

# The man page: compressed, no warning from man, every option of --help a
# paragraph of its own, and examples and other pages named.
man_page=$p/share/man/man1/shadowcube.1.gz
gzip -t "$man_page" || fail "the man page is no whole gzip file"
warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about the page: $warnings"
page=$(MANWIDTH=200 man -l "$man_page" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g')
for section in OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO" "Window keys"; do
  grep -q "$section" <<<"$page" || fail "the man page has no $section"
done
for option in $("$program" --help | grep -oE '^ +--[a-z-]+' | tr -d ' '); do
  grep -qe "$option" <<<"$page" || fail "the man page lacks $option"
  # A paragraph's tag starts its line, where a run-on entry has the option
  # in the middle of another's text.
  grep -qE "^ {7}$option( |\$)" <<<"$page" || fail "$option is not a paragraph of its own"
done
grep -q "MIT licence" <<<"$page" || fail "the man page names no licence"

out=$(desktop-file-validate "$p/share/applications/shadowcube.desktop" 2>&1) ||
  fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
size=$(file -b "$p/share/icons/hicolor/128x128/apps/shadowcube.png")
grep -q "PNG image data, 128 x 128" <<<"$size" || fail "the icon is $size"
grep -q "MIT License" "$p/share/doc/shadowcube/copyright" || fail "the copyright file names no licence"

# From another folder, with the build tree out of reach by its path.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$p/bin/shadowcube" --headless --keys 'Left*3,Up' --screenshot view.png) ||
  fail "the installed program failed"
"$program" --headless --keys 'Left*3,Up' --screenshot "$work/built.png"
cmp -s "$work/elsewhere/view.png" "$work/built.png" ||
  fail "the installed program draws another view than the built one"
echo "install: ok"
