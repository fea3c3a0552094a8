// Sky box: which image each face shows in both modes, looked at from the
// centre of the cube.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gfx/textures.h"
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
};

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
    // Per-face coordinates start at 0.001 rather than 0, so the same texel can
    // filter one level differently; a face showing anything else is far off.
    for (int k = 2; k < 6; ++k) {
        const std::array<uint8_t, 3> seen = look(sky, k);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], defaultView[k][c], 1) << faces[k].name << " channel " << c;
    }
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
