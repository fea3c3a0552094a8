// libFuzzer target: the level file reader on arbitrary file contents. Sky
// images go to the replacement loader in fake_texture_loader.cpp, so no GL
// context is needed.

#include <cmath>
#include <cstdlib>

#include "fuzz_input_file.h"
#include "levels/level_data.h"

namespace {
fuzzing::InputFileCleanup cleanup;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzing::writeInput(data, size)) std::abort();
    LevelData level;
    const bool ok = level.load(fuzzing::inputPath());
    // What the reader keeps, on success or failure, obeys the format's rules.
    if (ok && !level.spawnPoints.empty() && level.spawnPoints.size() != 4) std::abort();
    for (const SkyTexture& sky : level.skyTextures)
        if (!(sky.repeatS > 0.0f && sky.repeatT > 0.0f)) std::abort();
    for (const PowerupPlace& place : level.powerupPlaces) {
        if (place.type < 0 || place.type > 2) std::abort();
        if (!finite(place.position)) std::abort();
    }
    for (const Vec3& p : level.spawnPoints)
        if (!finite(p)) std::abort();
    for (const auto& surface : level.surfaces)
        if (!surface || (surface->vertexCount() != 3 && surface->vertexCount() != 4)) std::abort();
    return 0;
}
