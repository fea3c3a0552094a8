/*
 * Reads the 1024 x 768 window back from GL, turns it upright, makes it opaque and saves it through
 * SDL_image.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "presentation_gl.h"

void saveScreenshot(const std::string& path) {
    Pixels p = readPixels(0, 0, 1024, 768);
    // GL rows run bottom-up; PNG rows top-down.
    std::vector<uint8_t> flipped(p.rgba.size());
    const size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&p.rgba[static_cast<size_t>(y) * row], row, &flipped[static_cast<size_t>(p.height - 1 - y) * row]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the back buffer's alpha is not the picture
    // The surface borrows the bytes of flipped without copying, so flipped must outlive it; the
    // masks put red in the lowest byte, matching RGBA order on little-endian machines.
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(flipped.data(), p.width, p.height, 32, static_cast<int>(row),
                                              0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (s == nullptr) return;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}
