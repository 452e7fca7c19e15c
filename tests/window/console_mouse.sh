#!/usr/bin/env bash
# One console script played with the mouse (tests/window/NAME.console) in a 1365 x 768 window on
# a virtual X display: the whole tutorial (its beginner groups from a fresh start, its level and
# visit groups), the friends list dragged and a friend visited, the gacha's first meeting; NAME
# may also be the path of any console script (a scenario played in a window). Skipped (exit 77)
# where Xvfb is not installed.
#   console_mouse.sh NAME BELLMEADOW INSTALL_DIR WORK_DIR
set -euo pipefail
name=$1 program=$2 install=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
script="$here/$name.console"
if [ -f "$name" ]; then script=$(cd "$(dirname "$name")" && pwd)/$(basename "$name"); fi
. "$here/xvfb.sh"
start_xvfb "console_mouse.sh $(basename "$name")" "$work" "1365x768x24"
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "$program" --window --window-size 1365x768 \
  --script "$script" --data-dir "$work/data" --install-dir "$install" --log-level warning
