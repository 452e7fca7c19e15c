#!/usr/bin/env bash
# Runs the client to its end and fails on a non-zero exit or on any sanitizer report, including
# those made at exit. The freed memory is filled (MALLOC_PERTURB_; the sanitizer build has its own
# allocator and reports a read of freed memory itself), AddressSanitizer checks stack use
# after return (and leaks, as it does by default, except in the window's run: tests/window/xvfb.sh),
# UndefinedBehaviorSanitizer prints where. Without --window the client runs the
# console script in fast mode; with --window it plays it in a window on a virtual X display.
#   run.sh BELLMEADOW INSTALL_DIR WORK_DIR SCRIPT [--window]
set -uo pipefail
program=$1 install=$2 work=$3 script=$4 window=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
export MALLOC_PERTURB_=165
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
if [ "$window" = --window ]; then
  . "$here/../window/xvfb.sh"
  start_xvfb run.sh "$work" 1366x768x24
  export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software
else
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work"
fi
status=0
"$program" ${window:+--window} --script "$script" --data-dir "$work/data" --install-dir "$install" \
  --log-level warning >run.log 2>&1 || status=$?
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer" run.log; then
  cat run.log
  echo "run.sh: a sanitizer report (exit $status)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  tail -n 40 run.log
  echo "run.sh: the client ended with $status" >&2
  exit 1
fi
echo "run.sh: $(basename "$script") ended with 0, no sanitizer report"
