# Sourced by the window tests. `start_xvfb NAME WORK_DIR SCREEN` makes a fresh work folder, enters
# it and starts a virtual X display of SCREEN (WxHxDEPTH) exported as DISPLAY; the server's pid is
# in $xvfb and it is ended on exit. Exits 77 (skipped) where Xvfb is not installed.
start_xvfb() {
  local name=$1 work=$2 screen=$3
  if ! command -v Xvfb >/dev/null; then
    echo "$name: Xvfb is not installed (scripts/setup installs it); skipped"
    exit 77
  fi
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work"
  # A free display number, told by the server itself.
  exec 3> display.txt
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >xvfb.log 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -s display.txt ] && break
    sleep 0.1
  done
  if [ ! -s display.txt ]; then
    echo "$name: Xvfb did not start" >&2
    cat xvfb.log >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 display.txt)"
  # In the sanitizer build the window's process is not checked for leaks: SDL loads the X
  # libraries with dlopen and starts threads, and what the sanitizer runtime allocates for them
  # cannot be told apart from a leak. The same drawing and input code runs leak-checked elsewhere.
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
}
