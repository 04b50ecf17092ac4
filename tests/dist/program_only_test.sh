#!/usr/bin/env bash
# What scripts/run builds, the program alone, is enough to install and to
# package: the man page and the icon are made with the program. A fresh
# build folder of the source, the program's target only, then
# `cmake --install` and `cpack`.
#
#   program_only_test.sh CMAKE CPACK SOURCE_DIR
set -euo pipefail
cmake=$1 cpack=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

"$cmake" -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHADOWCUBE_TESTS=OFF \
  -DSHADOWCUBE_BENCH=OFF >"$work/configure.log" 2>&1 || fail "configure: $(tail -n 3 "$work/configure.log")"
"$cmake" --build "$work/build" --target shadowcube -- -j2 >"$work/build.log" 2>&1 ||
  fail "building the program: $(tail -n 3 "$work/build.log")"
"$cmake" --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install after the program alone: $(tail -n 3 "$work/install.log")"
for f in bin/shadowcube share/man/man1/shadowcube.1.gz share/icons/hicolor/128x128/apps/shadowcube.png \
  share/doc/shadowcube/changelog.gz; do
  [ -f "$work/prefix/$f" ] || fail "$f is not installed after the program alone"
done
(cd "$work/build" && "$cpack" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack after the program alone: $(tail -n 3 "$work/cpack.log")"
ls "$work/out"/shadowcube_*.deb >/dev/null 2>&1 || fail "cpack made no package"
echo "program alone: installs and packages"
