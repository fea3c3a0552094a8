// The generated images, read back the way the game reads them: decoded with
// SDL_image from the run directory.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr load(const std::string& path) { return SurfacePtr(IMG_Load(path.c_str())); }

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Pixel (x, y) as 0..255 RGBA, whatever the surface's format.
SDL_Color pixel(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i) v |= Uint32(p[i]) << (8 * i);  // little-endian hosts
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

enum class Shape { Any, Sphere, Square };

// file | bytes per pixel once decoded | required shape (Sphere: 2:1 equirectangular)
struct ImageCase {
    const char* file;
    int bytesPerPixel;
    Shape shape;
};

const ImageCase kImages[] = {
    {"resources/diamond_plate.jpg", 3, Shape::Any},
    {"resources/diamond_plate_normal.jpg", 3, Shape::Any},
    {"resources/ball4.jpg", 3, Shape::Sphere},
    {"resources/stage1.bmp", 3, Shape::Sphere},
    {"resources/ball3.jpg", 3, Shape::Sphere},
    {"resources/ball.bmp", 3, Shape::Sphere},
    {"resources/particle.bmp", 4, Shape::Square},
    {"resources/orange.jpg", 3, Shape::Sphere},
    {"resources/orange_heightmap.jpg", 3, Shape::Sphere},
    {"resources/earth.png", 3, Shape::Sphere},
    {"resources/earth_normal.png", 3, Shape::Sphere},
    {"resources/moon.png", 3, Shape::Sphere},
    {"resources/mars.png", 3, Shape::Sphere},
    {"resources/mars_normal.png", 3, Shape::Sphere},
    {"resources/grass.jpg", 3, Shape::Any},
    {"resources/space2.jpg", 3, Shape::Square},
    {"resources/sky_dusk_0.jpg", 3, Shape::Square},
    {"resources/sky_dusk_1.jpg", 3, Shape::Square},
    {"resources/sky_dusk_2.jpg", 3, Shape::Square},
    {"resources/sky_dusk_3.jpg", 3, Shape::Square},
    {"resources/sky_dusk_4.jpg", 3, Shape::Square},
    {"resources/sky_dusk_5.jpg", 3, Shape::Square},
    {"resources/sky_day_0.jpg", 3, Shape::Square},
    {"resources/sky_day_1.jpg", 3, Shape::Square},
    {"resources/sky_day_2.jpg", 3, Shape::Square},
    {"resources/sky_day_3.jpg", 3, Shape::Square},
    {"resources/sky_day_4.jpg", 3, Shape::Square},
    {"resources/sky_day_5.jpg", 3, Shape::Square},
    {"resources/sky_aurora_0.jpg", 3, Shape::Square},
    {"resources/sky_aurora_1.jpg", 3, Shape::Square},
    {"resources/sky_aurora_2.jpg", 3, Shape::Square},
    {"resources/sky_aurora_3.jpg", 3, Shape::Square},
    {"resources/sky_aurora_4.jpg", 3, Shape::Square},
    {"resources/sky_aurora_5.jpg", 3, Shape::Square},
    {"resources/sky_clouds.jpg", 3, Shape::Any},
    {"icons/hicolor/16x16/apps/rondavex.png", 4, Shape::Square},
    {"icons/hicolor/32x32/apps/rondavex.png", 4, Shape::Square},
    {"icons/hicolor/48x48/apps/rondavex.png", 4, Shape::Square},
    {"icons/hicolor/64x64/apps/rondavex.png", 4, Shape::Square},
    {"icons/hicolor/128x128/apps/rondavex.png", 4, Shape::Square},
    {"icons/hicolor/256x256/apps/rondavex.png", 4, Shape::Square},
    {"resources/rondavex-icon.png", 4, Shape::Square},
};

class GeneratedImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(GeneratedImage, DecodesWithPowerOfTwoSizeAndExpectedDepth) {
    const ImageCase& c = GetParam();
    SurfacePtr img = load(c.file);
    ASSERT_TRUE(img) << c.file << " does not decode: " << IMG_GetError();
    // GL 2.1 without mipmaps still wants power-of-two sizes on old drivers; the
    // 48 px icon is the one size the desktop asks for that is not one.
    if (std::string(c.file).find("48x48") == std::string::npos) {
        EXPECT_TRUE(isPowerOfTwo(img->w)) << c.file << " is " << img->w << " wide";
        EXPECT_TRUE(isPowerOfTwo(img->h)) << c.file << " is " << img->h << " high";
    }
    EXPECT_EQ(img->format->BytesPerPixel, c.bytesPerPixel) << c.file;
    if (c.shape == Shape::Sphere) {
        EXPECT_EQ(img->w, 2 * img->h) << c.file << " is not a 2:1 sphere map";
    }
    if (c.shape == Shape::Square) {
        EXPECT_EQ(img->w, img->h) << c.file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, GeneratedImage, ::testing::ValuesIn(kImages), [](const auto& info) {
    std::string name = info.param.file;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The game reads these as tangent-space normal maps: RGB = normal * 0.5 + 0.5.
// A map written in another encoding (a grey height map, a colour image, a
// flipped blue channel) fails the unit-length or the facing-up check; a
// map of a flat field fails the relief check.
TEST(GeneratedNormalMaps, DecodeToUnitNormalsMostlyFacingUpWithSomeRelief) {
    for (const char* file : {"resources/diamond_plate_normal.jpg", "resources/orange_heightmap.jpg",
                             "resources/earth_normal.png", "resources/mars_normal.png"}) {
        SurfacePtr img = load(file);
        ASSERT_TRUE(img) << file;
        long total = 0, facingUp = 0, tilted = 0;
        double lengthError = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                SDL_Color c = pixel(img.get(), x, y);
                double nx = c.r / 127.5 - 1, ny = c.g / 127.5 - 1, nz = c.b / 127.5 - 1;
                lengthError += std::fabs(std::sqrt(nx * nx + ny * ny + nz * nz) - 1);
                facingUp += nz > 0.7;
                tilted += std::hypot(nx, ny) > 0.15;
                ++total;
            }
        EXPECT_LT(lengthError / total, 0.05) << file << ": decoded normals are not unit length";
        EXPECT_GT(double(facingUp) / total, 0.9) << file << ": normals do not face up (blue)";
        EXPECT_GT(double(tilted) / total, 0.01) << file << ": no relief at all";
    }
}

// Mean luma difference across a seam between column (or row) a and b. Luma,
// because JPEG keeps it at full resolution: chroma is stored at half
// resolution and smoothed between samples, which the decoder cannot do across
// the image's edge, so chroma steps there look sharper than inside.
double seamDifference(const SDL_Surface* s, bool columns, int a, int b) {
    auto luma = [](SDL_Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    double sum = 0;
    int n = columns ? s->h : s->w;
    for (int i = 0; i < n; ++i) {
        SDL_Color p = columns ? pixel(s, a, i) : pixel(s, i, a);
        SDL_Color q = columns ? pixel(s, b, i) : pixel(s, i, b);
        sum += std::fabs(luma(p) - luma(q));
    }
    return sum / n;
}

// Images the game repeats across a surface or a sky face: the step from the
// last column to the first (and last row to the first) must look like any
// other step between neighbours, not like a cut.
TEST(GeneratedTilingImages, WrapAroundSeamsAreNoSharperThanTheInterior) {
    for (const char* file : {"resources/diamond_plate.jpg", "resources/diamond_plate_normal.jpg",
                             "resources/grass.jpg", "resources/space2.jpg", "resources/sky_clouds.jpg"}) {
        SurfacePtr img = load(file);
        ASSERT_TRUE(img) << file;
        for (bool columns : {true, false}) {
            int n = columns ? img->w : img->h;
            double interior = 0;
            for (int k = 1; k < 8; ++k) interior += seamDifference(img.get(), columns, n * k / 8 - 1, n * k / 8);
            interior /= 7;
            double seam = seamDifference(img.get(), columns, n - 1, 0);
            EXPECT_LT(seam, interior * 1.6 + 1.0)
                << file << (columns ? ": left/right" : ": top/bottom") << " seam " << seam << " vs interior "
                << interior;
        }
    }
}

// The default starfield repeats 10 x 10 on every sky face: anything in it
// as large as an eighth of the tile (a patch of nebula, a clump of stars)
// would show that repetition as a grid of blotches. Every eighth of the
// tile each way is as bright as the whole, within a few per cent.
TEST(GeneratedStarfield, HasNothingAsLargeAsAnEighthOfItsTile) {
    SurfacePtr img = load("resources/space2.jpg");
    ASSERT_TRUE(img);
    constexpr int blocks = 8;
    const int bw = img->w / blocks, bh = img->h / blocks;
    std::vector<double> means;
    for (int by = 0; by < blocks; ++by)
        for (int bx = 0; bx < blocks; ++bx) {
            double sum = 0;
            for (int y = by * bh; y < (by + 1) * bh; ++y)
                for (int x = bx * bw; x < (bx + 1) * bw; ++x) {
                    const SDL_Color c = pixel(img.get(), x, y);
                    sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                }
            means.push_back(sum / (bw * bh));
        }
    double whole = 0;
    for (double m : means) whole += m;
    whole /= static_cast<double>(means.size());
    ASSERT_GT(whole, 2.0) << "a starfield, not a black image";
    for (size_t k = 0; k < means.size(); ++k)
        EXPECT_LT(std::fabs(means[k] - whole), 0.1 * whole)
            << "block " << k % blocks << ", " << k / blocks << ": mean luma " << means[k] << " against " << whole;
}

// Ball skins wrap round the sphere: the s = 1 edge meets the s = 0 edge.
TEST(GeneratedBallSkins, MeetThemselvesAcrossTheDateLine) {
    for (const char* file : {"resources/ball4.jpg", "resources/stage1.bmp", "resources/ball3.jpg", "resources/ball.bmp",
                             "resources/moon.png", "resources/orange.jpg", "resources/earth.png", "resources/mars.png"}) {
        SurfacePtr img = load(file);
        ASSERT_TRUE(img) << file;
        double interior = 0;
        for (int k = 1; k < 8; ++k) interior += seamDifference(img.get(), true, img->w * k / 8 - 1, img->w * k / 8);
        interior /= 7;
        double seam = seamDifference(img.get(), true, img->w - 1, 0);
        EXPECT_LT(seam, interior * 1.6 + 1.0) << file << ": seam " << seam << " vs interior " << interior;
    }
}

// The dusk, day and aurora skies are each one picture spread over the six faces of the sky box. Each
// face is a quad whose corners get texture coordinates (0,0), (1,0), (1,1),
// (0,1) in the order of the sky box's corner table; the game flips rows on
// upload, so file row 0 is t = 1. Across every cube edge, the border pixels
// of the two faces must continue each other.
class GeneratedSkyCube : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedSkyCube, FacesMeetAlongEveryCubeEdge) {
    const std::string prefix = GetParam();
    struct P3 {
        double x, y, z;
    };
    auto sub = [](P3 a, P3 b) { return P3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto dot = [](P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // Cube corners c0..c7 (half width 1) and each face's first, second and
    // fourth corner (texture (0,0), (1,0), (0,1)), faces in sky box order.
    const P3 c[8] = {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
    const int corners[6][3] = {{4, 7, 0}, {3, 7, 2}, {6, 5, 2}, {5, 4, 1}, {4, 5, 7}, {3, 2, 0}};
    std::vector<SurfacePtr> faces;
    for (int k = 0; k < 6; ++k) {
        faces.push_back(load("resources/" + prefix + std::to_string(k) + ".jpg"));
        ASSERT_TRUE(faces.back()) << prefix << k;
    }
    const int n = faces[0]->w;
    auto luma = [](SDL_Color p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; };
    // Texture coordinates of point q on face f, or false when q is not on it.
    auto onFace = [&](int f, P3 q, double& s, double& t) {
        P3 a = c[corners[f][0]], sAxis = sub(c[corners[f][1]], a), tAxis = sub(c[corners[f][2]], a);
        P3 normal{sAxis.y * tAxis.z - sAxis.z * tAxis.y, sAxis.z * tAxis.x - sAxis.x * tAxis.z,
                  sAxis.x * tAxis.y - sAxis.y * tAxis.x};
        if (std::fabs(dot(sub(q, a), normal)) > 1e-9) return false;
        s = dot(sub(q, a), sAxis) / 4;
        t = dot(sub(q, a), tAxis) / 4;
        return s >= -1e-9 && s <= 1 + 1e-9 && t >= -1e-9 && t <= 1 + 1e-9;
    };
    auto pixelAt = [&](int f, double s, double t) {
        int x = std::clamp(static_cast<int>(s * n), 0, n - 1), y = std::clamp(static_cast<int>((1 - t) * n), 0, n - 1);
        return luma(pixel(faces[f].get(), x, y));
    };
    for (int k = 0; k < 6; ++k) {
        P3 a = c[corners[k][0]], sAxis = sub(c[corners[k][1]], a), tAxis = sub(c[corners[k][2]], a);
        for (int edge = 0; edge < 4; ++edge) {  // t = 0, t = 1, s = 0, s = 1
            double seam = 0, interior = 0;
            int samples = 0, other = -1;
            for (int i = 8; i < n - 8; i += 2) {  // away from the cube's corners
                double along = (i + 0.5) / n;
                double s = edge < 2 ? along : (edge == 2 ? 0 : 1);
                double t = edge < 2 ? (edge == 0 ? 0 : 1) : along;
                P3 q{a.x + s * sAxis.x + t * tAxis.x, a.y + s * sAxis.y + t * tAxis.y, a.z + s * sAxis.z + t * tAxis.z};
                double so = 0, to = 0;
                other = -1;
                for (int f = 0; f < 6 && other < 0; ++f)
                    if (f != k && onFace(f, q, so, to)) other = f;
                ASSERT_GE(other, 0) << "face " << k << " edge " << edge << " has no neighbour";
                seam += std::fabs(pixelAt(k, s, t) - pixelAt(other, so, to));
                // The same step taken inside face k, one pixel further in.
                double s2 = edge < 2 ? s : (edge == 2 ? 1.5 / n : 1 - 1.5 / n);
                double t2 = edge < 2 ? (edge == 0 ? 1.5 / n : 1 - 1.5 / n) : t;
                interior += std::fabs(pixelAt(k, s, t) - pixelAt(k, s2, t2));
                ++samples;
            }
            seam /= samples;
            interior /= samples;
            EXPECT_LT(seam, interior * 2 + 0.75) << prefix << ": mean luma step from face " << k << " (edge " << edge
                                                 << ") to face " << other << ": " << seam << ", inside the face "
                                                 << interior;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DuskDayAndAurora, GeneratedSkyCube, ::testing::Values("sky_dusk_", "sky_day_", "sky_aurora_"));

// A 24-bit BMP decodes with its bytes in blue-green-red order, and the game
// uploads the bytes as they come. The BMP images use only colours whose red
// and blue are equal, so they look the same either way.
TEST(GeneratedBmpImages, LookTheSameInEitherChannelOrder) {
    for (const char* file : {"resources/stage1.bmp", "resources/ball.bmp", "resources/particle.bmp"}) {
        SurfacePtr img = load(file);
        ASSERT_TRUE(img) << file;
        int worst = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                SDL_Color c = pixel(img.get(), x, y);
                worst = std::max(worst, std::abs(c.r - c.b));
            }
        EXPECT_LE(worst, 1) << file << ": red and blue differ by " << worst;
    }
}

// The sprite's glow is its alpha, over white: additive effects (source
// alpha, one) add alpha times their colour, the glow of an opaque grey
// sprite, and smoke (normal alpha blending) covers only its soft disc. The
// glow is black at the rim and the corners and bright in the middle.
TEST(GeneratedParticle, IsAWhiteGlowWhoseAlphaIsBrightInTheMiddleAndZeroAtTheRim) {
    SurfacePtr img = load("resources/particle.bmp");
    ASSERT_TRUE(img);
    ASSERT_NE(img->format->Amask, 0u) << "no alpha channel";
    int coloured = 0;
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x) {
            SDL_Color c = pixel(img.get(), x, y);
            if (c.a == 0) continue;
            ++coloured;
            ASSERT_EQ(c.r + c.g + c.b, 3 * 255) << "pixel " << x << "," << y << " is not white";
        }
    EXPECT_GT(coloured, img->w * img->h / 2) << "the glow fills the inscribed disc";
    EXPECT_GT(pixel(img.get(), img->w / 2, img->h / 2).a, 230);
    const int w = img->w - 1, h = img->h - 1;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}, {w / 2, 0}, {0, h / 2}, {w, h / 2}, {w / 2, h}}) {
        EXPECT_EQ(pixel(img.get(), x, y).a, 0) << "rim pixel " << x << "," << y;
    }
}

// Icons sit on any desktop background: transparent corners, opaque middle.
TEST(GeneratedIcons, HaveTransparentCornersAndAnOpaqueBall) {
    for (int n : {16, 32, 48, 64, 128, 256}) {
        std::string file = "icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/rondavex.png";
        SurfacePtr img = load(file);
        ASSERT_TRUE(img) << file;
        EXPECT_EQ(pixel(img.get(), 0, 0).a, 0) << file;
        EXPECT_EQ(pixel(img.get(), n - 1, 0).a, 0) << file;
        EXPECT_EQ(pixel(img.get(), n / 2, n * 2 / 5).a, 255) << file;
    }
}

}  // namespace
