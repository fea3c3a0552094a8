#!/usr/bin/env bash
# The computer players' full tables: per shipped level, the stay-on rate of a
# lone Normal player (with and without the duel's tilt), Normal against an
# idle ball, Hard against Normal, Normal against Easy, a charge-straight
# player against Easy, and the all-computer 4-player matches. The suite
# plays the same tables with a few seeds; this runs SEEDS per level.
#
# Usage: scripts/ai_tables.sh        (SEEDS=40, BUILD_DIR=build)
# Fails when a table misses its mark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
cmake --build "$build" -j"${JOBS:-4}" --target test_ai >/dev/null
cd "$build"
echo "== Computer player tables, ${SEEDS:-40} seeds per level, $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
RONDAVEX_AI_SEEDS=${SEEDS:-40} timeout "${TIMEOUT:-3600}" ./test_ai --gtest_filter='AiTables.*' \
    | grep -vE '^(\[ RUN|\[----------\]|\[==========\]|Note: |Attempting to load)' 
exit "${PIPESTATUS[0]}"
