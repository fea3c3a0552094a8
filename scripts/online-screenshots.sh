#!/usr/bin/env bash
# Screenshots of one online match on one machine over the loopback address:
# a windowed host (one player) and a client with two players, side by side
# on a private Xvfb. Run from the build directory:
#   ../scripts/online-screenshots.sh DISPLAY_NUMBER OUTPUT_DIRECTORY
# writes host_lobby.png, client_lobby.png, host_match.png, client_match.png
# (docs/screenshots/online-*.png were taken with it).
set -euo pipefail
NUM=${1:?display number}
OUT=$(realpath -m "${2:?output directory}")
mkdir -p "$OUT"
PORT=$((40000 + $$ % 10000))
TMP=$(mktemp -d)
PIDS=()
cleanup() {
  # The games first (SDL turns a TERM into a quit event it may never read
  # once its display is gone, hence the KILL), the X server last.
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    kill "${PIDS[i]}" 2>/dev/null || true
    sleep 0.5
    kill -9 "${PIDS[i]}" 2>/dev/null || true
  done
  rm -rf "$TMP"
}
trap cleanup EXIT INT TERM

Xvfb ":$NUM" -screen 0 2064x780x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
export DISPLAY=":$NUM" SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

start_game() {  # start_game NAME ARGS...: the game with settings of its own
  local name=$1; shift
  mkdir -p "$TMP/$name"
  XDG_DATA_HOME="$TMP/$name" XDG_CONFIG_HOME="$TMP/$name" ./rondavex --windowed "$@" \
    >"$TMP/$name.out" 2>&1 &
  PIDS+=($!)
  LAST_PID=$!
}
window_of() {  # window_of PID: its window, once mapped
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1) && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
click() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.3; xdotool click 1; sleep 0.5; }
shot() {  # shot X NAME: the 1024 x 768 window at X of the screen
  import -window root -crop "1024x768+$1+0" +repage "$OUT/$2.png"
}

# The host: "Host Game", "3 Players" (one player here), the first level.
start_game host --host-port "$PORT"
HOST=$(window_of "$LAST_PID")
xdotool windowmove "$HOST" 0 0
sleep 2
click "$HOST" 512 246   # Host Game
click "$HOST" 512 218   # 3 Players
click "$HOST" 512 190   # the first level
# The client with two players, in a window beside the host's.
start_game client --join "127.0.0.1:$PORT" --local-players 2
CLIENT=$(window_of "$LAST_PID")
xdotool windowmove "$CLIENT" 1040 0
sleep 3
shot 0 host_lobby
shot 1040 client_lobby
# "Start" on the host, below the three seats.
click "$HOST" 512 400
sleep 2
# The client's two players in split screen; both machines' players roll
# a little (a new ball holds on for a second of any key).
xdotool mousemove --window "$CLIENT" 40 740; sleep 0.3
xdotool key m
xdotool keydown Up; sleep 0.3; xdotool keyup Up
xdotool mousemove --window "$HOST" 40 740; sleep 0.3
xdotool keydown Right; sleep 0.3; xdotool keyup Right
sleep 1
shot 0 host_match
shot 1040 client_match
echo "host:";  cat "$TMP/host.out"
echo "client:"; cat "$TMP/client.out"
