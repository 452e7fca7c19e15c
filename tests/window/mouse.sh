#!/usr/bin/env bash
# The town played with the mouse (tests/scenario/NAME.txt, mouse_town unless named) in a window
# on a virtual X display of the given size, the window at the largest size that fits it. The
# script's window pixels are those of a 1365 x 768 window; on another screen they are scaled to
# its window.
# Afterwards the same data folder is logged into again without a window (NAME_again.console),
# and the server must have kept what the mouse did. Skipped (exit 77) where Xvfb is not installed.
#   mouse.sh BELLMEADOW INSTALL_DIR WORK_DIR SCREEN_WxH [NAME]
set -euo pipefail
program=$1 install=$2 work=$3 screen=$4 name=${5:-mouse_town}
here=$(cd "$(dirname "$0")" && pwd)
scenario="$here/../scenario"
. "$here/xvfb.sh"
start_xvfb mouse.sh "$work" "${screen}x24"
# The window at the screen's size keeps the frame's aspect: its width for the screen's height.
sw=${screen%x*} sh=${screen#*x}
ww=$(( (1920 * sh + 540) / 1080 )) wh=$sh
if [ "$ww" -gt "$sw" ]; then ww=$sw; wh=$(( (1080 * sw + 960) / 1920 )); fi
awk -v ww="$ww" -v wh="$wh" '
  $1 == "window" && $2 == "at" { $3 = int($3 * ww / 1365); $4 = int($4 * wh / 768) }
  { print }' "$scenario/$name.txt" > "$name.console"
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "$program" --window --script "$name.console" --data-dir "$work/data" \
  --install-dir "$install" --log-level warning | tee run.log
# The window fits the screen and shows the whole frame: every part of the main screen is in it.
grep -q "^window ${ww}x${wh} frame 1920x1080 at 0,0 ${ww}x${wh} " run.log || {
  echo "mouse.sh: the window is not ${ww}x${wh} showing the whole frame" >&2
  exit 1
}
"$program" --script "$scenario/${name}_again.console" --data-dir "$work/data" --install-dir "$install" \
  --log-level warning
