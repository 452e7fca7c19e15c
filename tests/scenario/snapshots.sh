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
# Lines "snapshot PATH (WxH)": every one is checked, and there must be four.
count=0
while read -r _ path size; do
  size=${size#(}
  size=${size%)}
  "$check" picture "$path" "${size%x*}" "${size#*x}"
  count=$((count + 1))
done < <(grep -E '^snapshot .+ \([0-9]+x[0-9]+\)$' output.txt)
if [ "$count" -ne 4 ]; then
  echo "snapshots.sh: $count pictures reported, not 4" >&2
  exit 1
fi
test -f "$work/data/snapshots/0001.png"
