#include "gfx/view_volume.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Rows of projection x model-view: clip coordinates of an object-space point.
struct ClipRows {
    double r[4][4];
};

ClipRows currentClipRows() {
    GLdouble p[16];
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    ClipRows c{};
    // Column-major: element (row i, column j) is at [j * 4 + i].
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += p[k * 4 + i] * m[j * 4 + k];
            c.r[i][j] = sum;
        }
    }
    return c;
}

}  // namespace

bool wholeOutsideView(double radius) {
    if (!viewCulling) return false;
    const ClipRows c = currentClipRows();
    const double* w = c.r[3];
    // The six planes w + x, w - x, w + y, w - y, w + z, w - z >= 0, in object
    // space; the origin's signed distance to each is its constant term over
    // the length of its normal.
    for (int axis = 0; axis < 3; ++axis) {
        const double* a = c.r[axis];
        for (double sign = 1.0; sign >= -1.0; sign -= 2.0) {
            const double nx = w[0] + sign * a[0];
            const double ny = w[1] + sign * a[1];
            const double nz = w[2] + sign * a[2];
            const double d = w[3] + sign * a[3];
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length == 0.0) continue;  // a degenerate plane rules nothing out
            // A margin of a hundredth of the radius and more keeps rounding in
            // the rasteriser's clipping from ever mattering.
            if (d / length < -(1.01 * radius + 0.01)) return true;
        }
    }
    return false;
}

bool wholeBeyondNearPlane(double radius) {
    GLdouble projection[16];
    GLdouble modelView[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    // Only a perspective projection (w = -z) tells its near distance this way.
    if (projection[11] != -1.0 || projection[15] != 0.0 || projection[10] == 1.0) return false;
    const double nearDistance = projection[14] / (projection[10] - 1.0);
    // The sphere's centre is the origin of the current model-view.
    const double scale = std::sqrt(modelView[0] * modelView[0] + modelView[1] * modelView[1] +
                                   modelView[2] * modelView[2]);
    return -modelView[14] > nearDistance + 1.1 * radius * scale + 0.01;
}
