#!/usr/bin/env bash
# Plays the town (town_restart/play.txt) against the embedded server, restarts the program on the
# same data folder (town_restart/again.txt) and checks that the login brings back the same town:
# the `map` text of the played cells and the item counts must be identical.
#   town_restart.sh BELLMEADOW INSTALL_DIR WORK_DIR
set -euo pipefail
program=$1 install=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)/town_restart
rm -rf "$work"
mkdir -p "$work"
cd "$work"
run() {
  "$program" --script "$here/$1.txt" --data-dir "$work/data" --install-dir "$install" --log-level warning >"$1.out" 2>"$1.err" ||
    { cat "$1.out" "$1.err" >&2; echo "town_restart.sh: $1.txt failed" >&2; exit 1; }
  if grep -q '^FAILED' "$1.out" "$1.err"; then
    grep '^FAILED' "$1.out" "$1.err" >&2
    exit 1
  fi
}
# The compared text: from the map header to the last item line. The effects line records what
# a run played (dust, opened land), not the town, and is left out; so are the seconds left and
# the stage of growing things, which follow the clock of each run. sed reads all its input: one
# that quits early can end tac with a broken pipe, which pipefail turns into a silent failure.
compared() {
  tac "$1.out" | sed -n '0,/^town camera /p' | tac | grep -v '^effects:' |
    grep -E '^(town camera|cells|[ 0-9][0-9] |[a-z] [0-9]|item )' |
    sed -E 's/ stage [A-Za-z]+//; s/ left [0-9]+s//' >"$1.map"
}
run play
run again
compared play
compared again
if [ ! -s play.map ]; then
  echo "town_restart.sh: the played run printed no map" >&2
  exit 1
fi
# The played town's header names the camera where the player left it; the login's its start.
sed -i '1s/^town camera \[[0-9,-]*\] zoom [0-9.]* /town /' play.map again.map
if ! diff -u play.map again.map; then
  echo "town_restart.sh: the town after the restart differs from the played one" >&2
  exit 1
fi
# The played steps are there: the bought arch stands next to the starting one, the stakes went.
for line in 'item 22020001: 0 held, 2 placed' 'item 41010001: 0 held, 0 placed' 'item 11000001: 180 held'; do
  grep -q "^$line" again.map || { echo "town_restart.sh: no \"$line\" after the restart" >&2; exit 1; }
done
echo "town_restart.sh: $(wc -l <again.map) lines identical"
