#!/usr/bin/env bash
# The layout check over every window: layout.console at the design resolution (1920 x 1080, a
# 1138 x 640 UI) and at the smallest supported screen (960 x 640, 3:2). Pictures of each window
# go to OUT/<W>x<H>/; every finding is printed, and a finding of a checked window fails. The
# script's @SCENARIOS@ is tests/scenario, where the seed files of filled lists lie.
#   layout.sh BELLMEADOW INSTALL_DIR OUT
set -euo pipefail
program=$1 install=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
status=0
for size in 1920x1080 960x640; do
  w=${size%x*} h=${size#*x}
  mkdir -p "$out/$size"
  sed -e "s|@W@|$w|g" -e "s|@H@|$h|g" -e "s|@OUT@|$out/$size|g" -e "s|@SCENARIOS@|$here/../scenario|g" "$here/layout.console" > "$out/layout-$size.console"
  "$program" --script "$out/layout-$size.console" --data-dir "$out/data-$size" --install-dir "$install" \
    --log-level error || status=1
done
exit $status
