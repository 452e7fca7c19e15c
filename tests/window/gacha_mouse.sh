#!/usr/bin/env bash
# The gacha's first meeting played with the mouse (gacha_mouse.console) in a 1365 x 768 window
# on a virtual X display. Skipped (exit 77) where Xvfb is not installed.
#   gacha_mouse.sh BELLMEADOW INSTALL_DIR WORK_DIR
set -euo pipefail
program=$1 install=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
start_xvfb gacha_mouse.sh "$work" "1365x768x24"
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "$program" --window --window-size 1365x768 \
  --script "$here/gacha_mouse.console" --data-dir "$work/data" --install-dir "$install" --log-level warning
