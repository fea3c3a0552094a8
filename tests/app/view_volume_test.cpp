// Where a sphere about the model-view origin lies against the view volume:
// wholeOutsideView and wholeBeyondNearPlane under known projections, read
// back from a real GL context.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/view_volume.h"
#include "support/gl_context.h"

namespace {

// The perspective every generic case uses: 60 degrees high, 4:3, near 1, far 100.
constexpr double fovY = 60.0;
constexpr double aspect = 4.0 / 3.0;
constexpr double nearZ = 1.0;
constexpr double farZ = 100.0;

struct Point {
    double x, y, z;
};

class ViewVolumeTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        savedCulling = viewCulling;
        viewCulling = true;
    }
    void TearDown() override {
        viewCulling = savedCulling;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static void perspective() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(fovY, aspect, nearZ, farZ);
        glMatrixMode(GL_MODELVIEW);
    }
    // Eye-space origin of the model-view at `centre`, then scaled by `scale`
    // and (for `rotated`) turned about an oblique axis: a sphere of radius r
    // in object units is one of radius r * scale in the eye's.
    static void modelViewAt(const Point& centre, double scale, bool rotated) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(centre.x, centre.y, centre.z);
        if (rotated) glRotated(37.0, 1.0, 2.0, 3.0);
        glScaled(scale, scale, scale);
    }

private:
    bool savedCulling = true;
};

// One face of the perspective volume: a point in the middle of the face and
// the face's outward unit normal (eye space).
struct Face {
    const char* name;
    Point onFace;
    Point outward;
};

std::vector<Face> perspectiveFaces() {
    const double tanV = std::tan(fovY / 2.0 * M_PI / 180.0);
    const double tanH = tanV * aspect;
    const double depth = 50.0;  // half way in: the other faces are far
    const double h = std::sqrt(1.0 + tanH * tanH);
    const double v = std::sqrt(1.0 + tanV * tanV);
    return {
        {"right", {depth * tanH, 0, -depth}, {1 / h, 0, tanH / h}},
        {"left", {-depth * tanH, 0, -depth}, {-1 / h, 0, tanH / h}},
        {"top", {0, depth * tanV, -depth}, {0, 1 / v, tanV / v}},
        {"bottom", {0, -depth * tanV, -depth}, {0, -1 / v, tanV / v}},
        {"near", {0, 0, -nearZ}, {0, 0, 1}},
        {"far", {0, 0, -farZ}, {0, 0, -1}},
    };
}

// Every face, at every offset, under four model-views. Columns: how far the
// centre lies beyond the face (object units, negative = inside), and the
// answer. The margin is 1 % of the radius + 0.01: a sphere just clear of the
// face still counts as inside, one just past the margin as outside.
TEST_F(ViewVolumeTest, SpheresAgainstEachFaceOfAPerspectiveVolume) {
    const double r = 1.0;
    const double margin = 1.01 * r + 0.01;
    const struct {
        const char* what;
        double beyond;
        bool outside;
    } offsets[] = {
        {"inside, touching the face", -r, false},
        {"centre on the face", 0.0, false},
        {"touching the face from outside", r, false},
        {"clear of the face, inside the margin", margin - 0.005, false},
        {"just past the margin", margin + 0.005, true},
        {"far out", 10.0 * r, true},
    };
    const struct {
        const char* what;
        double scale;
        bool rotated;
    } views[] = {
        {"plain", 1.0, false}, {"rotated", 1.0, true}, {"scaled x2", 2.0, false}, {"scaled x0.5, rotated", 0.5, true}};

    perspective();
    for (const Face& f : perspectiveFaces()) {
        for (const auto& o : offsets) {
            for (const auto& v : views) {
                const double eyeBeyond = o.beyond * v.scale;
                const Point c{f.onFace.x + eyeBeyond * f.outward.x, f.onFace.y + eyeBeyond * f.outward.y,
                              f.onFace.z + eyeBeyond * f.outward.z};
                modelViewAt(c, v.scale, v.rotated);
                EXPECT_EQ(wholeOutsideView(r), o.outside)
                    << f.name << " face, " << o.what << ", " << v.what << " model-view";
            }
        }
    }
}

// Cases outside the generic table. Columns: projection (perspective or
// orthographic), centre in eye space, model-view scale, radius in object
// units, viewCulling, and the two answers.
TEST_F(ViewVolumeTest, SpecialCasesAndTheNearPlane) {
    enum Projection { Perspective, Ortho };
    const double tanH = std::tan(fovY / 2.0 * M_PI / 180.0) * aspect;
    // Moving a point by dx across the right face moves it dx / h from the face.
    const double h = std::sqrt(1.0 + tanH * tanH);
    const struct {
        const char* what;
        Projection projection;
        Point centre;
        double scale;
        double radius;
        bool culling;
        bool outside;
        bool beyondNear;
    } cases[] = {
        {"in the middle of the view", Perspective, {0, 0, -20}, 1, 1, true, false, true},
        {"behind the eye", Perspective, {0, 0, 20}, 1, 1, true, true, false},
        {"round the eye, larger than the near distance", Perspective, {0, 0, 0}, 1, 5, true, false, false},
        {"a huge sphere holding the whole volume", Perspective, {0, 0, -50}, 1, 1000, true, false, false},
        {"zero radius 0.0125 beyond the right face", Perspective, {40 * tanH + 0.0125 * h, 0, -40}, 1, 0, true, true,
         true},
        {"zero radius 0.0075 beyond the right face", Perspective, {40 * tanH + 0.0075 * h, 0, -40}, 1, 0, true, false,
         true},
        {"zero radius 0.02 beyond the near plane", Perspective, {0, 0, -nearZ + 0.02}, 1, 0, true, true, false},
        {"zero radius 0.005 beyond the near plane", Perspective, {0, 0, -nearZ + 0.005}, 1, 0, true, false, false},
        // wholeBeyondNearPlane: the centre must lie 1.1 r + 0.01 beyond the near plane.
        {"1.1 r + 0.02 beyond the near plane", Perspective, {0, 0, -(nearZ + 1.1 + 0.02)}, 1, 1, true, false, true},
        {"1.1 r beyond the near plane", Perspective, {0, 0, -(nearZ + 1.1)}, 1, 1, true, false, false},
        {"just clear of the near plane, inside its margin", Perspective, {0, 0, -(nearZ + 1.001)}, 1, 1, true, false,
         false},
        {"scaled x2: clear in object units, cut in the eye's", Perspective, {0, 0, -(nearZ + 1.12)}, 2, 1, true, false,
         false},
        {"scaled x2: clear in the eye's units too", Perspective, {0, 0, -(nearZ + 2.22)}, 2, 1, true, false, true},
        {"scaled x2: straddles the right face in the eye's units", Perspective, {20 * tanH + 1.5 * h, 0, -20}, 2, 1,
         true, false, true},
        {"scaled x0.5: beyond the right face in the eye's units", Perspective, {20 * tanH + 0.7 * h, 0, -20}, 0.5, 1,
         true, true, true},
        // viewCulling off draws everything, wherever it is.
        {"culling off, behind the eye", Perspective, {0, 0, 20}, 1, 1, false, false, false},
        {"culling off, far beyond the left face", Perspective, {-500, 0, -20}, 1, 1, false, false, true},
        // An orthographic box x in [-10, 10], y in [-7.5, 7.5], z in [-50, -1].
        {"ortho: inside", Ortho, {0, 0, -20}, 1, 1, true, false, false},
        {"ortho: straddling x = 10", Ortho, {10.5, 0, -20}, 1, 1, true, false, false},
        {"ortho: clear of x = 10, inside the margin", Ortho, {11.015, 0, -20}, 1, 1, true, false, false},
        {"ortho: past the margin of x = 10", Ortho, {11.025, 0, -20}, 1, 1, true, true, false},
        {"ortho: past the margin of y = -7.5", Ortho, {0, -8.525, -20}, 1, 1, true, true, false},
        {"ortho: behind the near plane z = -1", Ortho, {0, 0, 0.1}, 1, 1, true, true, false},
        {"ortho: beyond the far plane z = -50", Ortho, {0, 0, -51.1}, 1, 1, true, true, false},
    };
    for (const auto& c : cases) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (c.projection == Perspective) {
            gluPerspective(fovY, aspect, nearZ, farZ);
        } else {
            glOrtho(-10, 10, -7.5, 7.5, 1, 50);
        }
        modelViewAt(c.centre, c.scale, false);
        viewCulling = c.culling;
        EXPECT_EQ(wholeOutsideView(c.radius), c.outside) << c.what;
        EXPECT_EQ(wholeBeyondNearPlane(c.radius), c.beyondNear) << c.what << " (near plane)";
    }
}

}  // namespace
