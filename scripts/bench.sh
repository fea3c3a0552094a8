#!/usr/bin/env bash
# The one benchmark command. Builds the benchmark programs (RelWithDebInfo)
# and prints medians and spreads of:
#   1. one Arena update() with four balls, shipped and generated levels (bench_arena),
#      and one computer player's decision per step beside it (bench_ai)
#   2. LevelData::load of a 10,000-surface file (bench_level_load)
#   3. frame rate of the real renderer at 1024 x 768 on Mesa llvmpipe under
#      Xvfb: menus, 2-player shared view, 4-player split screen, a held tilt
#      burst, end-of-match fireworks (bench_render)
#   4. Neverball on the same Xvfb (installed by setup.sh --bench), with its
#      default settings and with anisotropic filtering off, its rate from
#      Mesa's HUD dump, and our split-screen and shared-view rates over it;
#      the primitives a frame hands the GL, and the frame profile of split4
#   5. start-up: process start to the first menu frame presented
#   6. heap allocations per match step and per drawn frame (bench_alloc)
#   7. the steps around each music change of a 3-player match and the
#      resident memory of the music (bench_music, dummy audio device), beside
#      SDL_mixer's own MIDI playback and no audio device at all
# plus the pixel check of the drawing shortcuts (bench_render verify).
#
# Usage: scripts/bench.sh            (BENCH_SECONDS=10 measuring window,
#                                     BENCH_BUILD_DIR=build-bench build tree)
# Benchmarks never fail on speed; the script fails only when something
# cannot be built or run, or the pixel check finds more than rounding-level
# differences. Its match and menu pictures are taken on a steady clock of
# 1/60 s a step from a seeded generator, and the two pictures of a moment
# with no time passing and the generator seeded alike (particle billboards
# take a fresh random turn in every frame), so they differ only by the
# shortcut under test. It accepts:
#   repeat (the same drawing twice) and view culling: no pixel at all;
#   sky through fixed-function texturing: one level of 255 on at most 0.1 %
#     of the pixels, two levels on at most 8 pixels (its filtering rounds
#     apart from the program's; one pixel of a steep view of the ceiling);
#   ball culling: at most 0.01 % of the pixels, by any amount but at the
#     same depth (1/1000 of the depth range): silhouette pixels where a
#     back face won a depth tie and showed the skin's far side;
#   specialised programs: one level on at most 0.01 % of the pixels.
set -euo pipefail
# Frame rates are measured without vsync or the game's frame cap.
export RONDAVEX_UNCAPPED=1

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
case "$build" in /*) ;; *) build=$root/$build ;; esac
seconds=${BENCH_SECONDS:-10}
warmup=${BENCH_WARMUP:-3}
reps=${BENCH_REPETITIONS:-5}

echo "== Rondavex benchmarks $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "cores (nproc): $(nproc); load average: $(cut -d' ' -f1-3 /proc/loadavg); LP_NUM_THREADS=${LP_NUM_THREADS:-default}"

bash "$root/scripts/setup.sh" --bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_arena bench_ai bench_level_load bench_render bench_alloc bench_music >/dev/null
cd "$build"

gbench=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_min_time=0.3)
aggregates() { grep -E '_(median|cv) ' || true; }

echo
echo "== 1. Simulation: Arena update() with four balls (median and coefficient of variation of $reps runs)"
./bench_arena "${gbench[@]}" 2>/dev/null | aggregates
echo "-- one computer player's decision per step, four computer players playing"
./bench_ai "${gbench[@]}" 2>/dev/null | aggregates
echo
echo "== 2. Level loading"
./bench_level_load "${gbench[@]}" 2>/dev/null | aggregates
echo
echo "== 6a. Heap allocations per match step (no window)"
./bench_alloc steps 2>/dev/null

# Everything below needs the display: one private Xvfb for all of it.
cat >"$build/bench_display_part.sh" <<EOF
#!/usr/bin/env bash
set -uo pipefail
cd "$build"
# Only the result lines: the game's own start-up messages are left out.
quiet() { "\$@" 2>/dev/null | grep -E '^(menus|shared2|split4|tilt|fireworks) |^frame/|^(sky|repeat|ball|view|program) check' ; }

echo
echo "== 3. Frame rate at 1024 x 768, ${seconds} s after ${warmup} s warm-up (times between presented frames)"
for s in menus shared2 split4 tilt fireworks; do
  quiet ./bench_render "\$s" "$seconds" "$warmup" | tee -a bench_frames.txt
done

echo
echo "== 4. Peer: Neverball 1.6 on the same display (default settings, then anisotropic filtering off)"
# One Neverball run with extra lines for its settings file; prints its median rate.
neverball_run() {
  local label=\$1 extra=\$2 nb
  nb=\$(mktemp -d)
  mkdir -p "\$nb/home/.neverball" "\$nb/hud"
  printf 'fullscreen 0\nwidth 1024\nheight 768\nvsync 0\n%b' "\$extra" >"\$nb/home/.neverball/neverballrc"
  HOME="\$nb/home" GALLIUM_HUD=fps GALLIUM_HUD_DUMP_DIR="\$nb/hud" GALLIUM_HUD_PERIOD=0.5 \
    /usr/games/neverball -l map-easy/easy.sol >"\$nb/log.txt" 2>&1 &
  local pid=\$!
  sleep \$(( $warmup + $seconds ))
  kill "\$pid" 2>/dev/null; wait "\$pid" 2>/dev/null
  # Half-second samples; the warm-up ones are left out.
  sort -n <(tail -n +\$(( $warmup * 2 + 1 )) "\$nb/hud/fps") | awk -v label="\$label" '{v[NR]=\$1} END {
    if (NR == 0) { printf "%s: no frame-rate samples\n", label; exit }
    m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2
    printf "%s samples=%d median_fps=%.1f min_fps=%.1f max_fps=%.1f\n", label, NR, m, v[1], v[NR] }'
  rm -rf "\$nb"
}
median_of() { awk -v key="\$1" '\$1 == key {for(i=1;i<=NF;i++) if(\$i ~ /^median_fps=/){sub("median_fps=","",\$i); print \$i}}' "\$2" | tail -1; }
if [ -x /usr/games/neverball ]; then
  neverball_run neverball "" | tee nb.txt
  neverball_run neverball_aniso_off 'aniso 0\n' | tee -a nb.txt
  for pair in "split4 neverball" "shared2 neverball" "split4 neverball_aniso_off" "shared2 neverball_aniso_off"; do
    set -- \$pair
    ours=\$(median_of "\$1" bench_frames.txt)
    peer=\$(median_of "\$2" nb.txt)
    if [ -n "\$ours" ] && [ -n "\$peer" ]; then
      awk -v a="\$ours" -v b="\$peer" -v n="\$1 / \$2" 'BEGIN { printf "ratio %s = %.2f\n", n, a / b }'
    fi
  done
else
  echo "neverball not installed (apt-get install neverball): peer skipped"
fi

echo
echo "== 4b. Primitives the GL sets up per frame (medians of 60 frames after 2 s, on a clock of 1/60 s a frame)"
for s in menus shared2 split4 tilt fireworks; do
  ./bench_render primitives "\$s" 0 "$warmup" 2>/dev/null | grep -E ' primitives'
done

echo
echo "== 4c. Where a split-screen frame goes (40 frames, each piece finished and timed alone)"
./bench_render profile split4 0 "$warmup" 2>/dev/null | grep -E '^profile|^  '

echo
echo "== 5. Start-up to the first menu frame (5 runs)"
for i in 1 2 3 4 5; do
  RONDAVEX_LAUNCH_NS=\$(date +%s%N) ./bench_render startup 2>/dev/null | grep '^startup_ms='
done | sort -t= -k2 -n | awk -F= '{v[NR]=\$2} END { printf "startup runs=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f\n", NR, v[int((NR+1)/2)], v[1], v[NR] }'

echo
echo "== 6b. Heap allocations per drawn frame"
for s in menus shared2 split4 tilt fireworks; do quiet ./bench_alloc frames "\$s"; done

echo
echo "== 7. Music changes: duel start, match end, return to the menus (medians of 5 matches)"
SDL_AUDIODRIVER=\${SDL_AUDIODRIVER:-dummy} ./bench_music 5 2>/dev/null | grep -E '^(music|typical_step|duel_start|match_end|menu_return|change_call|rss_mb) '
echo "-- the same with SDL_mixer playing the MIDI itself (a tune loaded at every change), and with no audio device"
SDL_AUDIODRIVER=\${SDL_AUDIODRIVER:-dummy} ./bench_music 5 mixer 2>/dev/null | grep -E '^(music|typical_step|duel_start|match_end|menu_return|change_call|rss_mb) '
./bench_music 2 silent 2>/dev/null | grep -E '^(music|rss_mb) '
echo "-- Mix_LoadMUS of each tune with the soundfont, and the memory each loaded tune holds"
SDL_AUDIODRIVER=\${SDL_AUDIODRIVER:-dummy} ./bench_music loads 5 2>/dev/null | grep -E '^mixer'

echo
echo "== Pixel check of the drawing shortcuts"
quiet ./bench_render verify >bench_verify.txt
status=\$?
awk '/^sky/ { n++; if (\$0 !~ / 0 of /) d++ } END { printf "%d sky views compared, %d with stray one-level differences\n", n, d }' bench_verify.txt
awk '/^repeat/ { n++; if (\$0 !~ / 0 of /) d++ } END { printf "%d scenario frames drawn twice the same way, %d differ\n", n, d }' bench_verify.txt
awk '/^ball/ { n++; if (\$0 !~ / 0 of /) d++ } END { printf "%d match frames compared with and without ball culling, %d differ\n", n, d }' bench_verify.txt
awk '/^view/ { n++; if (\$0 !~ / 0 of /) d++ } END { printf "%d match frames compared with and without view culling, %d differ\n", n, d }' bench_verify.txt
awk '/^program/ { n++; if (\$0 !~ / 0 of /) d++ } END { printf "%d scenario frames compared through the specialised programs and the single program, %d differ\\n", n, d }' bench_verify.txt
grep -E '^(repeat|ball|view|program).* [1-9][0-9]* of|^sky.*by at most ([2-9]|[0-9][0-9])' bench_verify.txt || true
exit \$status
EOF
rm -f "$build/bench_frames.txt"
bash "$root/scripts/with-display.sh" bash "$build/bench_display_part.sh"
