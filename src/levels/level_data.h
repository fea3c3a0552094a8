#pragma once
// A level file read into a record: surfaces, powerup places, spawn points,
// sky textures and the grass flag.

#include <memory>
#include <string>
#include <vector>

#include "bodies/flat_surface.h"
#include "math/vec3.h"

struct PowerupPlace {
    int type = 0;  // 0 missile, 1 big ball, 2 fast ball
    Vec3 position;
};

struct SkyTexture {
    int texture = -1;      // GL texture name; -1 if the image failed to load
    float repeatS = 1.0f;  // repetitions across a sky face, > 0
    float repeatT = 1.0f;
};

class LevelData {
public:
    std::vector<std::unique_ptr<FlatSurface>> surfaces;  // file order
    std::vector<int> surfaceLines;  // file line of each surface's kind name, same order
    std::vector<Vec3> spawnPoints;
    std::vector<PowerupPlace> powerupPlaces;
    std::vector<SkyTexture> skyTextures;
    bool grass = false;

    // Reads `fileName` into this (new) record. True when the whole file was
    // read without error; on false the record keeps what was read and a
    // report is printed on stderr.
    bool load(const std::string& fileName);
};
