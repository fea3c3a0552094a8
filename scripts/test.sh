#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
bash scripts/setup.sh
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
exec bash "$ROOT/scripts/with-display.sh" ctest --output-on-failure -j"${TEST_JOBS:-$(nproc)}" --timeout 600
