// Cost of LevelData::load on a generated file of 10,000 parallelograms
// (a 100 x 100 floor of 4 x 4 tiles) with powerups and spawn points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "levels/level_data.h"

namespace {

// Writes side * side tiles to a temporary file, which the caller must remove. The stream closes on
// return, so the text is complete before anything loads it.
std::string writeLevel(int side) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rondavex_bench_level_" + std::to_string(side) + ".txt")).string();
    std::ofstream out(path);
    out << "SURFACES\n";
    for (int i = 0; i < side * side; ++i) {
        // With side 100, x runs from -200 to 196 in steps of 4, which centres the floor on the
        // origin.
        const int x = (i % side) * 4 - side * 2;
        const int z = (i / side) * 4 - side * 2;
        out << "# tile " << i << "\nparallelogram\n"
            << x << " 0 " << z << "\n0 0 4\n4 0 0\n0 0\n0.5 0\n0.5 0.5\n0 0.5\n";
    }
    out << "||\nPOWERUPS\nmissile\n0 3 0\nbigball\n8 3 0\nfastball\n-8 3 0\n||\n"
        << "SPAWNPOINTS\n-5 3 -5\n5 3 -5\n-5 3 5\n5 3 5\n||\nGRASS_FLAG\n";
    return path;
}

void levelLoad(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string path = writeLevel(side);
    size_t surfaces = 0;
    for (auto _ : state) {
        // A new level for each pass keeps earlier surfaces out of the count; its construction and
        // destruction are timed too.
        LevelData level;
        if (!level.load(path)) {
            state.SkipWithError("generated level did not load");
            // Leaving the loop rather than the function still lets the file be removed.
            break;
        }
        surfaces = level.surfaces.size();
        benchmark::DoNotOptimize(surfaces);
    }
    state.counters["surfaces"] = static_cast<double>(surfaces);
    std::filesystem::remove(path);
}
BENCHMARK(levelLoad)->Name("LevelLoad/generated")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
