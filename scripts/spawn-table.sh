#!/usr/bin/env bash
# A new player's first move from every spawn point of every shipped level:
# how long each single key can be held before the ball drops (see
# bench/spawns/spawn_table.cpp). Builds spawn_table in the build tree
# (BUILD_DIR, default build/) and runs it there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target spawn_table -j "${JOBS:-6}" >/dev/null
cd "$build"
timeout "${SPAWN_TIMEOUT:-600}" ./spawn_table
