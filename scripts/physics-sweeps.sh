#!/usr/bin/env bash
# The long physics sweeps the suite only samples: respawns under a 20-degree
# tilt over 72 headings, a radius-5 ball dropped onto a resting ball at 20, 30
# and 60 steps a second, and tilt runs at slow steps (see
# bench/sweeps/physics_sweeps.cpp). Builds physics_sweeps in the build tree
# (BUILD_DIR, default build/) and runs it there.
# Usage: scripts/physics-sweeps.sh [tilt|drop|tiltruns|all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target physics_sweeps -j "${JOBS:-6}" >/dev/null
cd "$build"
timeout "${SWEEP_TIMEOUT:-1800}" ./physics_sweeps "${1:-all}"
