#!/usr/bin/env bash
# Runs a GTK test program (with its arguments) on a virtual X server (xvfb-run -a). Exit 77
# (skipped) only when the server cannot be started here; every other failure is a failure.
set -u
program="$1"
shift
for tool in xvfb-run xwd xauth; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/install-deps)"; exit 77; }
done
screen="-screen 0 1024x768x24 -nolisten tcp"
if ! timeout 30 xvfb-run -a -s "$screen" true >/dev/null 2>&1; then
  echo "SKIP: Xvfb cannot start here"
  exit 77
fi
# GTK's own allocations are not ours to check for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none
unset WAYLAND_DISPLAY
exec timeout 120 xvfb-run -a -s "$screen" "$program" "$@"
