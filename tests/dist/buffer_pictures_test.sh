#!/usr/bin/env bash
# The README's pictures of the buffers (docs/buffers-depth.png and
# docs/buffers-light.png, made by scripts/docs-pictures) are what
# --buffer-images writes for the starting view today.
#
#   buffer_pictures_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --headless --buffer-images "$work/images"
failed=0
for pair in "depth-image-0000.png buffers-depth.png" "light-image.png buffers-light.png"; do
  read -r made committed <<<"$pair"
  if ! differ=$(compare -metric AE "$work/images/$made" "$source_dir/docs/$committed" null: 2>&1); then
    echo "FAIL: docs/$committed differs from what --buffer-images writes now ($differ pixels); run scripts/docs-pictures"
    failed=1
  fi
done
((failed == 0)) && echo "buffer pictures: ok"
