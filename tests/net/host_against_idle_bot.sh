#!/usr/bin/env bash
# The window-less host gives a free seat to a computer player: one machine
# joins a 2-player server and does nothing; the computer's player must win.
# A Normal computer beats an idle ball within a minute in about 97 % of
# matches (scripts/ai_tables.sh), so a match that is still going after two
# minutes gets one more try with a new match (and so a new seed).
#   host_against_idle_bot.sh GAME NETBOT   (run in the run directory)
set -u
game=$1
bot=$2
log=$(mktemp)
host=
trap '[ -n "$host" ] && kill "$host" 2>/dev/null; rm -f "$log"' EXIT
for try in 1 2; do
  port=$((29000 + ($$ + try) % 1000))
  timeout 150 "$game" --host --port "$port" --players 2 --matches 1 --seat-wait 1 >"$log" 2>&1 &
  host=$!
  sleep 1
  result=$(timeout 140 "$bot" --address 127.0.0.1 --port "$port" --script idle --seconds 120 | grep '^RESULT')
  kill "$host" 2>/dev/null; wait "$host" 2>/dev/null; host=
  echo "try $try, host said:"; cat "$log"
  echo "client said: $result"
  case "$result" in
    *"winner=1 "*) echo "1 passed, 0 failed"; exit 0 ;;
  esac
done
echo "0 passed, 1 failed: the computer's player did not beat the idle client"
exit 1
