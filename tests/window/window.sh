#!/usr/bin/env bash
# `bellmeadow --window` on a virtual X display: a capture of the window equals the snapshot of the
# same frame (the window at the frame's size), and a mouse click taps a button. Skipped (exit 77) where Xvfb is not installed.
#   window.sh BELLMEADOW INSTALL_DIR WORK_DIR PNG_CHECK
set -euo pipefail
program=$1 install=$2 work=$3 check=$4
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v Xvfb >/dev/null; then
  echo "window.sh: Xvfb is not installed (scripts/setup installs it); skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# A free display number, told by the server itself.
exec 3> display.txt
Xvfb -displayfd 3 -screen 0 2048x1200x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s display.txt ] && break
  sleep 0.1
done
if [ ! -s display.txt ]; then
  echo "window.sh: Xvfb did not start" >&2
  cat xvfb.log >&2
  exit 1
fi
export DISPLAY=":$(head -n1 display.txt)"
# In the sanitizer build the window's process is not checked for leaks: SDL loads the X libraries
# with dlopen and starts threads, and what the sanitizer runtime allocates for them cannot be told
# apart from a leak. The same drawing and input code runs leak-checked in the other tests.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "$program" --window-size 1920x1080 --script "$here/window.console" --data-dir "$work/data" \
  --install-dir "$install" --log-level warning
"$check" same frame.png window.png
