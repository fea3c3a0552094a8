/*
 * Turns float images into JPG, PNG or BMP files and derives normal maps from height fields. Each
 * save creates the target's folder, copies the pixels into an 8-bit SDL surface and passes that to
 * the encoder; a failure at any of these steps makes the save return false. Pixels stay floats,
 * four to a pixel, until that copy, which is where they are rounded.
 */
#include "image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Adding 0.5 rounds to nearest instead of truncating: 0.5 gives 127.5 + 0.5, so 128.
unsigned char toByte(float v) { return static_cast<unsigned char>(clamp01(v) * 255.0f + 0.5f); }

// Bytes R,G,B(,A) in memory order, whatever the machine's endianness.
SurfacePtr toSurface(const Image& img, bool withAlpha) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(
        0, img.width(), img.height(), withAlpha ? 32 : 24,
        withAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    if (!s) return s;
    const int bpp = withAlpha ? 4 : 3;
    for (int y = 0; y < img.height(); ++y) {
        // Rows are stepped by pitch, not width * bpp, because SDL may pad them, notably at 24
        // bits.
        auto* row = static_cast<unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < img.width(); ++x) {
            Rgb c = img.get(x, y);
            unsigned char* p = row + x * bpp;
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            if (withAlpha) p[3] = toByte(img.alpha(x, y));
        }
    }
    return s;
}

// An empty parent means a bare file name, which needs no folder. A folder that already exists is
// not an error.
bool prepare(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        std::fprintf(stderr, "texgen: cannot create %s: %s\n", parent.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool report(int rc, const std::string& path) {
    if (rc != 0) std::fprintf(stderr, "texgen: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    return rc == 0;
}

}  // namespace

void Image::set(int x, int y, Rgb c, float a) {
    float* p = &px_[index(x, y)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = a;
}

Rgb Image::get(int x, int y) const {
    const float* p = &px_[index(x, y)];
    return {p[0], p[1], p[2]};
}

bool Image::saveJpg(const std::string& path, int quality) const {
    if (!prepare(path)) return false;
    SurfacePtr s = toSurface(*this, false);
    // A null surface short-circuits to false before the encoder runs, and prints no message.
    return s && report(IMG_SaveJPG(s.get(), path.c_str(), quality), path);
}

bool Image::savePng(const std::string& path, bool withAlpha) const {
    if (!prepare(path)) return false;
    SurfacePtr s = toSurface(*this, withAlpha);
    return s && report(IMG_SavePNG(s.get(), path.c_str()), path);
}

bool Image::saveBmp(const std::string& path, bool withAlpha) const {
    if (!prepare(path)) return false;
    SurfacePtr s = toSurface(*this, withAlpha);
    return s && report(SDL_SaveBMP(s.get(), path.c_str()), path);
}

Image normalMap(const Field& height, float strength, bool tileY, bool sphere) {
    const int w = height.w, h = height.h;
    Image out(w, h);
    constexpr float kPi = 3.14159265f;
    for (int y = 0; y < h; ++y) {
        int yu = y - 1, yd = y + 1;  // row above (larger t) and below
        if (tileY) {
            yu = (yu + h) % h;
            yd = yd % h;
        } else {
            yu = yu < 0 ? 0 : yu;
            yd = yd >= h ? h - 1 : yd;
        }
        float stretch = 1.0f;
        if (sphere) {
            float lat = (0.5f - (y + 0.5f) / h) * kPi;
            // Pixels of an equirectangular map crowd together towards the poles, so the same step
            // in x covers less surface and the slope is steeper. The floor of 0.08 caps the factor
            // at 12.5; without it, row 0 of a 256-row map would get about 163.
            stretch = 1.0f / std::fmax(std::cos(lat), 0.08f);
        }
        for (int x = 0; x < w; ++x) {
            // Columns always wrap. Adding w first keeps the remainder from going negative: x = 0
            // gives w - 1.
            int xl = (x - 1 + w) % w, xr = (x + 1) % w;
            float ds = (height.at(xr, y) - height.at(xl, y)) * 0.5f * strength * stretch;
            float dt = (height.at(x, yu) - height.at(x, yd)) / float(yd - yu) * strength;
            float nx = -ds, ny = -dt, nz = 1.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // Components from -1..1 are packed into 0..1, so flat ground becomes (0.5, 0.5, 1),
            // saved as bytes 128, 128, 255.
            out.set(x, y, {nx / len * 0.5f + 0.5f, ny / len * 0.5f + 0.5f, nz / len * 0.5f + 0.5f});
        }
    }
    return out;
}
