#!/usr/bin/env bash
# The program runs from a copy of itself and its shipped tree in another folder, with the checkout
# and the build folder out of reach: it finds the tree beside itself, and the launch, the update
# against the embedded servers, the login and the entry work from that tree alone.
#   run_from_copy.sh PROGRAM SHIPPED_TREE CHECKOUT BUILD_FOLDER
set -euo pipefail
program=$1 tree=$2 checkout=$3 build=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/bm-shipped-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

mkdir -p "$work/app"
cp "$program" "$work/app/bellmeadow"
cd "$work"

# Without a tree beside it the program says in one line what is missing, and stops.
set +e
app/bellmeadow --data-dir "$work/data" --script /dev/null 2>"$work/err" >/dev/null
status=$?
set -e
[ "$status" -eq 2 ] || fail "without a shipped tree the program exited $status"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
grep -q "no shipped game tree .* in $work/install or $work/share/bellmeadow" "$work/err" || fail "$(cat "$work/err")"
app/bellmeadow --help | grep -q -- "--install-dir DIR .*default $work/install, else $work/share/bellmeadow" ||
  fail "--help does not show the default shipped tree"

cp -r "$tree" "$work/install"
cat >"$work/road.txt" <<'SCRIPT'
guide off
until LoginPanel.Opened 120
until GameEnterEvent_LoginSuccess 60
frames 30
session in the game as user 1, level 1, town \"Bellmeadow\"
open ConfirmPanel
expect "UI Root/ConfirmPanel/CenterAnchor/OkBtn/Label" Confirm
close ConfirmPanel
frames 2
gone "UI Root/ConfirmPanel"
quit
SCRIPT
run=(app/bellmeadow --script "$work/road.txt" --data-dir "$work/data" --log-level warning)
if unshare --user --map-root-user --mount true 2>/dev/null; then
  # Empty folders over the checkout and the build: only the copies are left to read.
  unshare --user --map-root-user --mount sh -c \
    'mount -t tmpfs none "$1" && { [ -d "$2" ] && mount -t tmpfs none "$2"; true; } && shift 2 && exec "$@"' \
    sh "$checkout" "$build" "${run[@]}" || fail "the road from the copied tree failed"
else
  echo "note: no mount namespace here; the program runs from the copies with the checkout still in place"
  "${run[@]}" || fail "the road from the copied tree failed"
fi
