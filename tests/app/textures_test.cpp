// The cached texture loader: byte order, orientation, cache and failures.
#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/textures.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;

// Writes small two-colour images to disk, loads them with loadTexture, and checks the resulting
// texture's parameters, its drawn pixels and the entries in textureCache. Each test gets its own
// directory from scratchDir, and writeImage fills a surface through fillHalves and saves it there.
// The cache is keyed by path and outlives a single load, so the tests control which files exist at
// the moment of each call.
struct Rgb {
    uint8_t r, g, b;
};

// A per-test scratch directory under the system temp dir.
fs::path scratchDir() {
    // The test info is null outside a running test, so this may only be called from a test body. A
    // parameterised name contains a slash, as in ".../Bmp24", which gives a nested directory;
    // create_directories makes both levels.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() / (std::string("rondavex_app_") + info->name());
    // Clears what an earlier run left behind, so a file that a test expects to be missing really
    // is.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// 8 x 8 image: the top four rows `top`, the bottom four `bottom`.
void fillHalves(SDL_Surface* s, Rgb top, Rgb bottom, uint8_t alpha) {
    for (int y = 0; y < s->h; ++y) {
        const Rgb c = y < s->h / 2 ? top : bottom;
        // On a paletted surface this returns the index of the nearest palette entry, so the
        // palette must be set first. Formats without alpha ignore the last argument.
        const Uint32 pixel = SDL_MapRGBA(s->format, c.r, c.g, c.b, alpha);
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, not width times pixel size, because a surface may pad its
            // rows.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            switch (s->format->BytesPerPixel) {
                case 1: *p = static_cast<uint8_t>(pixel); break;
                // Stores the low byte first. For BGR24 on a little-endian machine red maps to
                // 0xFF0000 and is written as 00 00 FF.
                case 3: p[0] = pixel & 0xFF; p[1] = (pixel >> 8) & 0xFF; p[2] = (pixel >> 16) & 0xFF; break;
                case 4: *reinterpret_cast<Uint32*>(p) = pixel; break;
            }
        }
    }
}

// The kinds of file a level or the table may name.
enum class Kind { Bmp24, Png32, Bmp8Paletted };

// The file name depends only on the kind, so a second image of the same kind in one directory
// replaces the first.
std::string writeImage(const fs::path& dir, Kind kind, Rgb top, Rgb bottom) {
    SDL_Surface* s = nullptr;
    std::string name;
    switch (kind) {
        case Kind::Bmp24:
            s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_BGR24);
            name = "rgb24.bmp";
            break;
        case Kind::Png32:
            s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
            name = "rgba32.png";
            break;
        case Kind::Bmp8Paletted: {
            s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
            // Entry 0 is the top colour and entry 1 the bottom one, so fillHalves finds an exact
            // colour match for both halves.
            SDL_Color colours[2] = {{top.r, top.g, top.b, 255}, {bottom.r, bottom.g, bottom.b, 255}};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
            name = "paletted8.bmp";
            break;
        }
    }
    EXPECT_NE(s, nullptr) << SDL_GetError();
    fillHalves(s, top, bottom, 200);
    const std::string path = (dir / name).string();
    const int rc = kind == Kind::Png32 ? IMG_SavePNG(s, path.c_str()) : SDL_SaveBMP(s, path.c_str());
    EXPECT_EQ(rc, 0) << SDL_GetError();
    SDL_FreeSurface(s);
    return path;
}

// Reads from the texture bound on the active unit, so the caller has to bind the one it means
// first.
GLint texParam(GLenum pname) {
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &v);
    return v;
}

class LoadTextureTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // GLEW entry points are null when the extension is absent. A bound program would bypass
        // the texture environment that drawQuad relies on.
        if (glUseProgramObjectARB) glUseProgramObjectARB(0);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }

    // A full-viewport quad with t = 1 along its top edge.
    void drawQuad(GLuint texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL_REPLACE ignores the current colour, so the pixels read back are the texels
        // themselves.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(-1, -1);
        glTexCoord2f(1, 0); glVertex2f(1, -1);
        glTexCoord2f(1, 1); glVertex2f(1, 1);
        glTexCoord2f(0, 1); glVertex2f(-1, 1);
        glEnd();
    }
};

struct FormatCase {
    const char* label;
    Kind kind;
    // The paletted file expects GL_RGB, so its indices must be expanded to colours before the
    // upload.
    GLint internalFormat;  // what the upload must have asked for
};

class LoadTextureFormatTest : public LoadTextureTest, public ::testing::WithParamInterface<FormatCase> {};

// Each kind of file keeps red as red, green as green, and its top row at the top.
TEST_P(LoadTextureFormatTest, UploadsTrueColoursWithTopRowAtTopEdge) {
    const FormatCase& c = GetParam();
    const Rgb red{255, 0, 0}, blue{0, 0, 255};
    const std::string path = writeImage(scratchDir(), c.kind, red, blue);

    const int32_t name = loadTexture(path);
    ASSERT_GT(name, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    GLint internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, c.internalFormat) << c.label;
    EXPECT_EQ(texParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParam(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    drawQuad(static_cast<GLuint>(name));
    const Pixels upper = readPixels(512, 576, 1, 1);  // t = 0.75: the file's top half
    const Pixels lower = readPixels(512, 192, 1, 1);  // t = 0.25: its bottom half
    // Red over blue tests two things at once: swapped channels or an upside-down image would each
    // make this pixel blue.
    EXPECT_EQ(upper.at(0, 0)[0], 255) << c.label << ": top half should be red";
    EXPECT_EQ(upper.at(0, 0)[2], 0) << c.label;
    EXPECT_EQ(lower.at(0, 0)[0], 0) << c.label << ": bottom half should be blue";
    EXPECT_EQ(lower.at(0, 0)[2], 255) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoadTextureFormatTest,
                         ::testing::Values(FormatCase{"24-bit BGR BMP", Kind::Bmp24, GL_RGB},
                                           FormatCase{"32-bit RGBA PNG", Kind::Png32, GL_RGBA},
                                           FormatCase{"8-bit paletted BMP", Kind::Bmp8Paletted, GL_RGB}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // labels with their spaces and hyphens cannot serve here.
                             return std::string(info.param.kind == Kind::Bmp24   ? "Bmp24"
                                                : info.param.kind == Kind::Png32 ? "Png32"
                                                                                 : "Bmp8Paletted");
                         });

TEST_F(LoadTextureTest, SecondLoadComesFromTheCacheWithoutTheFile) {
    const std::string path = writeImage(scratchDir(), Kind::Png32, {0, 255, 0}, {0, 0, 0});
    const int32_t first = loadTexture(path);
    ASSERT_GT(first, 0);
    // With the file gone, a second load can only succeed from the cache; a fresh read would warn
    // and return -1.
    fs::remove(path);

    testing::internal::CaptureStderr();
    const int32_t second = loadTexture(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(second, first);
    EXPECT_EQ(textureCache.at(path), static_cast<uint32_t>(first));
}

TEST_F(LoadTextureTest, MissingFileWarnsReturnsMinusOneAndIsRetried) {
    const fs::path dir = scratchDir();
    const std::string path = (dir / "late.bmp").string();

    testing::internal::CaptureStderr();
    EXPECT_EQ(loadTexture(path), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Unable to load texture from file \"" + path + "\"\n");
    // A failure must leave no entry, or the retry below would be answered from the cache without
    // looking at the disk.
    EXPECT_EQ(textureCache.count(path), 0u);

    // The file appears later: the next call reads it.
    writeImage(dir, Kind::Bmp24, {255, 0, 0}, {0, 0, 255});
    // writeImage picks its own file name, so the image is moved to the path that failed before.
    fs::rename(dir / "rgb24.bmp", path);
    EXPECT_GT(loadTexture(path), 0);
}

}  // namespace
