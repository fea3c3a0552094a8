#!/usr/bin/env bash
# Measures the mixed output of the game's own sound code over long stretches,
# faster than real time (SDL's disk driver without its delay):
#   - the end of a match (duel music fading out, victory tune, fireworks):
#     how many samples reach full scale (should be none), peak and RMS;
#   - minutes of the menu theme: the longest silence (should stay under 3 s).
# Usage: scripts/measure-audio.sh [seconds=180]   (after scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
seconds=${1:-180}
cd "$build"
[ -x ./test_audio ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
RONDAVEX_MIX_SECONDS="$seconds" timeout 900 ./test_audio \
  --gtest_filter='MusicMixTest.TheEndOfAMatchMixesUnclipped:MusicMixTest.TheMenuThemeNeverFallsSilent' 2>/dev/null |
  grep -E '^(match end|menu theme):|^\[  (PASSED|FAILED) '
