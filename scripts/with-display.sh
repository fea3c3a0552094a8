#!/usr/bin/env bash
# Runs a command with an X display. Without one, starts Xvfb on a free
# display number, runs the command, and stops that Xvfb afterwards.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi

num=${XVFB_DISPLAY_START:-90}
while [ -e "/tmp/.X${num}-lock" ] || [ -e "/tmp/.X11-unix/X${num}" ]; do
  num=$((num + 1))
done

Xvfb ":${num}" -screen 0 1280x1024x24 -nolisten tcp +extension GLX +render -noreset >/tmp/rondavex-xvfb-${num}.log 2>&1 &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

export DISPLAY=":${num}"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
# Software GL, so tests behave the same on every machine.
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
