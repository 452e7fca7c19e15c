#!/usr/bin/env bash
# The display going away under a window in play (the X server ends): the client says so, writes
# its preferences and ends, instead of being cut off. Skipped (exit 77) where Xvfb is missing.
#   display_lost.sh BELLMEADOW INSTALL_DIR WORK_DIR
set -euo pipefail
program=$1 install=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
start_xvfb display_lost.sh "$work" 1366x768x24
printf 'until Map.TownReady 120\nsession\nwait 100000\n' > play.console
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "$program" --window --script play.console --data-dir "$work/data" \
  --install-dir "$install" --log-level error >run.log 2>&1 &
client=$!
for _ in $(seq 1200); do
  grep -q "^session: in the game" run.log && break
  sleep 0.1
done
grep -q "^session: in the game" run.log || { cat run.log >&2; kill $client; exit 1; }
kill $xvfb
status=0
wait $client || status=$?
cat run.log
[ "$status" -eq 1 ] || { echo "display_lost.sh: the client ended with $status, not 1" >&2; exit 1; }
grep -q "the display was lost; the game's data is saved" run.log
test -s data/prefs.db
