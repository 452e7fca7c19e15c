#!/usr/bin/env bash
# `bellmeadow --window` on a virtual X display: a capture of the window equals the snapshot of the
# same frame (the window at the frame's size), and a mouse click taps a button. Skipped (exit 77) where Xvfb is not installed.
#   window.sh BELLMEADOW INSTALL_DIR WORK_DIR PNG_CHECK
set -euo pipefail
program=$1 install=$2 work=$3 check=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
start_xvfb window.sh "$work" 2048x1200x24
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "$program" --window-size 1920x1080 --script "$here/window.console" --data-dir "$work/data" \
  --install-dir "$install" --log-level warning
"$check" same frame.png window.png
