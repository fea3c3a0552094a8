// Sky box: which image each face shows in both modes, looked at from the
// centre of the cube.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "arena/arena.h"
#include "gfx/textures.h"
#include "levels/level_data.h"
#include "presentation/sky_box.h"
#include "presentation_gl.h"

namespace {

struct Face {
    const char* name;
    double dx, dy, dz;  // viewing direction from the centre
    double ux, uy, uz;  // up vector for that look
};

// In face order: x = -h, z = -h, x = +h, z = +h, floor, ceiling.
const Face faces[6] = {
    {"x = -1250", -1, 0, 0, 0, 1, 0}, {"z = -1250", 0, 0, -1, 0, 1, 0}, {"x = +1250", 1, 0, 0, 0, 1, 0},
    {"z = +1250", 0, 0, 1, 0, 1, 0},  {"floor", 0, -1, 0, 0, 0, -1},    {"ceiling", 0, 1, 0, 0, 0, -1},
};

const uint8_t palette[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

class SkyBoxTest : public PresentationGlTest {
protected:
    // The colour in the middle of the window looking at face k from the origin.
    std::array<uint8_t, 3> look(SkyBox& sky, int k) {
        GlContext::get().resetState();
        glMatrixMode(GL_PROJECTION);
        gluPerspective(90.0, 1024.0 / 768.0, 1.0, 3000.0);
        glMatrixMode(GL_MODELVIEW);
        const Face& f = faces[k];
        gluLookAt(0, 0, 0, f.dx, f.dy, f.dz, f.ux, f.uy, f.uz);
        sky.draw();
        Pixels p = readPixels(512, 384, 1, 1);
        return {p.at(0, 0)[0], p.at(0, 0)[1], p.at(0, 0)[2]};
    }
    static std::array<uint8_t, 3> rgb(const uint8_t* c) { return {c[0], c[1], c[2]}; }

    // What each face shows from the centre.
    std::array<std::array<uint8_t, 3>, 6> lookAround(SkyBox& sky) {
        std::array<std::array<uint8_t, 3>, 6> seen;
        for (int k = 0; k < 6; ++k) seen[k] = look(sky, k);
        return seen;
    }
};

// Per-face coordinates start at 0.001 rather than 0, so the middle of a face
// samples the default starfield half a texel off where single-image mode
// does; its grain and stars differ by a few levels from texel to texel. A
// face showing any other image is far off.
constexpr int defaultSkyTolerance = 3;

void expectNear(const std::array<uint8_t, 3>& seen, const std::array<uint8_t, 3>& expected, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], expected[c], defaultSkyTolerance) << what << " channel " << c;
}

TEST_F(SkyBoxTest, PerFaceModeShowsEachEntryOnItsFace) {
    std::vector<GlTexture> images;
    SkyBox sky;
    sky.perFace = true;
    for (int k = 0; k < 6; ++k) {
        images.push_back(solidTexture(4, 4, palette[k][0], palette[k][1], palette[k][2]));
        sky.faceTextures[k] = static_cast<int>(images.back().get());
        sky.faceScales[k].position = Vec3::raw(2, 3, 0);
    }
    sky.buildList();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(look(sky, k), rgb(palette[k])) << faces[k].name;
    // The sky leaves the state the rest of the frame draws with.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST_F(SkyBoxTest, SingleImageModeShowsOneImageEverywhere) {
    GlTexture image = solidTexture(4, 4, 200, 100, 50);
    SkyBox sky;
    sky.texture = static_cast<int>(image.get());
    sky.repeatS = 2;
    sky.repeatT = 3;
    sky.buildList();
    const uint8_t expected[3] = {200, 100, 50};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(look(sky, k), rgb(expected)) << faces[k].name;
}

TEST_F(SkyBoxTest, FacesALevelNeverSetShowTheDefaultSky) {
    SkyBox sky;
    sky.loadDefault();
    ASSERT_GT(sky.texture, 0) << "resources/space2.jpg did not load";
    std::array<std::array<uint8_t, 3>, 6> defaultView;
    int litFaces = 0;  // the comparison below means something only if the default is not black
    for (int k = 0; k < 6; ++k) {
        defaultView[k] = look(sky, k);
        litFaces += defaultView[k] != std::array<uint8_t, 3>{0, 0, 0};
    }
    ASSERT_GE(litFaces, 4);

    // A level with two sky entries: faces 0 and 1 change, the rest keep the default.
    GlTexture red = solidTexture(4, 4, 255, 0, 0);
    GlTexture green = solidTexture(4, 4, 0, 255, 0);
    sky.perFace = true;
    sky.faceTextures[0] = static_cast<int>(red.get());
    sky.faceTextures[1] = static_cast<int>(green.get());
    sky.faceScales[0].position = sky.faceScales[1].position = Vec3::raw(1, 1, 0);
    sky.buildList();
    EXPECT_EQ(look(sky, 0), rgb(palette[0]));
    EXPECT_EQ(look(sky, 1), rgb(palette[1]));
    for (int k = 2; k < 6; ++k) expectNear(look(sky, k), defaultView[k], faces[k].name);
}

// A level without a SKYBOX section (or with fewer entries than faces) shows
// the default sky where it gives none, whatever the level before it showed.
// entries of the level before | why
struct PreviousSkyCase {
    int entries;
    const char* what;
};

TEST_F(SkyBoxTest, ALevelWithoutASkyShowsTheDefaultSkyWhateverCameBefore) {
    Arena arena;
    arena.skyBox.loadDefault();
    ASSERT_GT(arena.skyBox.texture, 0) << "resources/space2.jpg did not load";
    const auto defaultView = lookAround(arena.skyBox);

    std::vector<GlTexture> images;
    for (int k = 0; k < 6; ++k) images.push_back(solidTexture(4, 4, palette[k][0], palette[k][1], palette[k][2]));
    auto levelWithSky = [&](int entries) {
        LevelData level;
        for (int k = 0; k < entries; ++k) level.skyTextures.push_back({static_cast<int>(images[k].get()), 1, 1});
        return level;
    };
    const PreviousSkyCase before[] = {{6, "a six-face sky"}, {1, "a single-image sky"}, {3, "a three-face sky"}};
    for (const PreviousSkyCase& c : before) {
        arena.loadLevel(levelWithSky(c.entries));
        EXPECT_EQ(look(arena.skyBox, 0), rgb(palette[0])) << c.what << " shows";
        arena.loadLevel(LevelData{});
        const auto seen = lookAround(arena.skyBox);
        for (int k = 0; k < 6; ++k) expectNear(seen[k], defaultView[k], std::string("after ") + c.what + ", " + faces[k].name);
    }
    // Two entries after six: the faces the level leaves out show the default.
    arena.loadLevel(levelWithSky(6));
    arena.loadLevel(levelWithSky(2));
    const auto seen = lookAround(arena.skyBox);
    EXPECT_EQ(seen[0], rgb(palette[0]));
    EXPECT_EQ(seen[1], rgb(palette[1]));
    for (int k = 2; k < 6; ++k) expectNear(seen[k], defaultView[k], std::string("two entries, ") + faces[k].name);
}

// An 8 x 8 white image whose first column and first row are black, so a face
// edge that filters towards the opposite edge of the image turns grey.
GlTexture blackEdgedImage() {
    std::vector<uint8_t> bytes(8 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x == 0 || y == 0) bytes[(y * 8 + x) * 4] = bytes[(y * 8 + x) * 4 + 1] = bytes[(y * 8 + x) * 4 + 2] = 0;
    GlTexture texture;
    glBindTexture(GL_TEXTURE_2D, texture.create());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return texture;
}

TEST_F(SkyBoxTest, PerFaceImagesDoNotBlendWithTheirOppositeEdgeAtTheBoxEdges) {
    GlTexture image = blackEdgedImage();
    SkyBox sky;
    sky.perFace = true;
    for (int k = 0; k < 6; ++k) {
        sky.faceTextures[k] = static_cast<int>(image.get());
        sky.faceScales[k].position = Vec3::raw(1, 1, 0);
    }
    sky.buildList();
    // Green of the window pixel looking from the centre along (dx, dy, dz).
    auto green = [&](double dx, double dy, double dz) {
        GlContext::get().resetState();
        glMatrixMode(GL_PROJECTION);
        gluPerspective(90.0, 1024.0 / 768.0, 1.0, 3000.0);
        glMatrixMode(GL_MODELVIEW);
        gluLookAt(0, 0, 0, dx, dy, dz, dy == 0 ? 0 : 1, dy == 0 ? 1 : 0, 0);
        sky.draw();
        return static_cast<int>(readPixels(512, 384, 1, 1).at(0, 0)[1]);
    };
    // Just inside the far ends (s = 1, t = 1) of face x = +1250, whose image
    // ends in white there: the edge towards z = +1250, the ceiling, and both.
    const double in = 0.995;
    EXPECT_EQ(green(1, 0, in), 255) << "x = +1250 next to z = +1250";
    EXPECT_EQ(green(1, in, 0), 255) << "x = +1250 under the ceiling";
    EXPECT_EQ(green(1, in, in), 255) << "x = +1250 at its top corner";
    // The ceiling's far end along s meets the same edge.
    EXPECT_EQ(green(in, 1, 0), 255) << "ceiling next to x = +1250";
    // And the image's own black first column still shows at s = 0.
    EXPECT_LT(green(1, 0, -in), 40) << "x = +1250 next to z = -1250";

    // The face textures are left repeating, as every other user expects.
    GLint wrapS = 0, wrapT = 0;
    glBindTexture(GL_TEXTURE_2D, image.get());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);

    // A face that repeats its image still tiles it: two repetitions along s
    // show the black first column again in the middle of the face.
    sky.faceScales[2].position = Vec3::raw(2, 1, 0);
    sky.buildList();
    EXPECT_LT(green(1, 0, 0.0625), 40) << "x = +1250 repeating twice, at its middle";
}

TEST_F(SkyBoxTest, RebuildingReplacesTheList) {
    SkyBox sky;
    EXPECT_EQ(sky.displayList, -1);
    sky.buildList();
    const int first = sky.displayList;
    EXPECT_TRUE(glIsList(static_cast<GLuint>(first)));
    sky.buildList();
    EXPECT_TRUE(glIsList(static_cast<GLuint>(sky.displayList)));
    if (sky.displayList != first) {
        EXPECT_FALSE(glIsList(static_cast<GLuint>(first))) << "the previous list was not deleted";
    }
}

}  // namespace
