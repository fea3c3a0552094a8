// texgen: writes every generated image of the game into a run directory.
// Usage: texgen <run directory>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>

#include "generators.h"

// Exit codes: 2 for a wrong argument count, 1 for a setup or write failure, 0 when every writer
// succeeded.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen <run directory>\n");
        return 2;
    }
    const std::string runDir = argv[1];
    // IMG_Init returns the set of formats that are ready, so both bits must be present, not just a
    // non-zero result.
    if ((IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG) & (IMG_INIT_JPG | IMG_INIT_PNG)) != (IMG_INIT_JPG | IMG_INIT_PNG)) {
        std::fprintf(stderr, "texgen: SDL_image lacks JPEG or PNG support: %s\n", IMG_GetError());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    bool ok = true;
    // The call stands left of && so that it still runs after an earlier failure.
    ok = writeSurfaceTextures(runDir) && ok;
    ok = writeBallSkins(runDir) && ok;
    ok = writePlanets(runDir) && ok;
    ok = writeSkies(runDir) && ok;
    ok = writeSprites(runDir) && ok;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("texgen: %s in %.2f s\n", ok ? "all images written" : "FAILED", seconds);
    IMG_Quit();
    return ok ? 0 : 1;
}
