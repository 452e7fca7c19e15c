#!/usr/bin/env bash
# Runs snapshots.console and checks that each picture it wrote exists, has the size of the screen
# it was taken of and is not a single colour.
#   snapshots.sh BELLMEADOW INSTALL_DIR WORK_DIR PNG_CHECK
set -euo pipefail
program=$1 install=$2 work=$3 check=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$program" --script "$here/snapshots.console" --data-dir "$work/data" --install-dir "$install" --log-level warning \
  | tee output.txt
# Lines "snapshot PATH (WxH)": every one is checked, and there must be five.
count=0
while read -r _ path size; do
  size=${size#(}
  size=${size%)}
  "$check" picture "$path" "${size%x*}" "${size#*x}"
  count=$((count + 1))
done < <(grep -E '^snapshot .+ \([0-9]+x[0-9]+\)$' output.txt)
if [ "$count" -ne 5 ]; then
  echo "snapshots.sh: $count pictures reported, not 5" >&2
  exit 1
fi
# The confirmation window's OK button (200 x 70 at 0, -100 from the centre of a 640 high UI on
# the 1920 x 1080 screen: 1.6875 device pixels a UI pixel) shows the shipped atlas's pixels.
"$check" sprite confirm.png "$install/BundleResources/atlas/common.ab" Common common_button_speedUp 791 650 337 118
test -f "$work/data/snapshots/0001.png"
