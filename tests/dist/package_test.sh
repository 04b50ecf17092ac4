#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes
# shadowcube_<version>_<arch>.deb; its control fields say what Debian users
# expect (Depends computed from the binary, SDL2 recommended); it holds the
# installed files under /usr; and the program unpacked from it runs headless
# and draws the golden default view.
#
#   package_test.sh CPACK BUILD_DIR VERSION GOLDEN_DIR
set -euo pipefail
cpack=$1 build=$2 version=$3 golden=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb=$work/out/shadowcube_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(cd "$work/out" && ls -- *.deb 2>/dev/null)"

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = shadowcube ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in libc6 libpng16-16 libstdc++6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q "libsdl2" <<<"$names" && fail "Depends names SDL2, which is only recommended: $depends"
[ "$(field Recommends)" = libsdl2-2.0-0 ] || fail "Recommends: $(field Recommends)"

# lintian, as Debian checks its packages: no error and no warning.
if command -v lintian >/dev/null; then
  report=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
  [ -z "$report" ] || fail "lintian: $report"
else
  echo "lintian is not installed (scripts/deps test installs it): the package is not checked by it"
fi
maintainer=$(field Maintainer)
grep -qE '^[^<>]+ <[^@<> ]+@[^@<> ]+>$' <<<"$maintainer" || fail "Maintainer has no address: $maintainer"

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in ./usr/bin/shadowcube ./usr/share/man/man1/shadowcube.1.gz ./usr/share/doc/shadowcube/changelog.gz \
  ./usr/share/applications/shadowcube.desktop ./usr/share/icons/hicolor/128x128/apps/shadowcube.png \
  ./usr/share/doc/shadowcube/copyright ./usr/share/doc/shadowcube/README.md; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
grep -v '^\./usr/' <<<"$contents" | grep -qvx '\./' && fail "files outside /usr: $(grep -v '^\./usr/' <<<"$contents")"

dpkg-deb -x "$deb" "$work/root"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY root/usr/bin/shadowcube --headless --screenshot view.png) ||
  fail "the unpacked program failed"
differ=$(compare -metric AE "$work/view.png" "$golden/default.png" null: 2>&1) ||
  fail "the unpacked program's view differs from the golden default view in $differ pixels"
echo "package: ok ($(basename "$deb"), Depends: $depends)"
