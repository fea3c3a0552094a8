#pragma once
// The level as a computer player reads it: each walkable working surface of
// the physics world seen from above, as a convex outline in the ground plane
// with the height of its plane. Answers "is there ground under this point,
// and how high?" from the faces over the point's cell of a grid laid over
// the level, about one cell per face, so a query costs about the same on a
// level of any size; reading the faces again costs time linear in them.

#include <cstddef>
#include <vector>

#include "math/vec3.h"

class PhysicsWorld;

class GroundMap {
public:
    // Reads the world's working surfaces again when they changed since the
    // last call (another level, another world, the tilt).
    void refresh(const PhysicsWorld& world);

    // Ground under (x, z) within reach of a ball whose lowest point is at
    // yRef: a surface whose plane lies at most maxDrop below or `climb` above
    // it there (a step higher than a ramp rises over the way there is a wall
    // the ball runs into). The height of the one nearest yRef goes to `height`.
    bool groundAt(double x, double z, double yRef, double& height, double climb = stepUp) const;
    bool groundAt(double x, double z, double yRef) const {
        double h;
        return groundAt(x, z, yRef, h);
    }

    // A point well inside surface k (its outline's centroid) and the count,
    // for a player with nowhere else to go.
    size_t faceCount() const { return faces_.size(); }
    // The highest ground under (x, z) whatever its height; false when none.
    bool topAt(double x, double z, double& height) const;
    // Ground-plane box round every face.
    void bounds(double& minX, double& maxX, double& minZ, double& maxZ) const;
    // Grows by one each time the faces are read again.
    unsigned version() const { return version_; }
    Vec3 faceCentre(size_t k) const;

    static constexpr double maxDrop = 12.0;   // units a ball may drop onto lower ground
    static constexpr double stepUp = 1.0;     // units a ball rolls up without a ramp
    // Rise per unit of way of the steepest ramp a ball is expected to climb.
    static constexpr double rampRise = 0.6;

private:
    struct Face {
        double minX, maxX, minZ, maxZ;  // bounding box in the ground plane
        int count;                      // 3 or 4 corners
        double ax[4], az[4];            // corners, counter-clockwise seen from above
        double nx[4], nz[4];            // inward unit normals of the outline's sides
        double px, py, pz;              // a point of the plane
        double gx, gz;                  // height slope: y = py + gx (x - px) + gz (z - pz)
    };
    void rebuild(const PhysicsWorld& world);
    void buildCells();
    // The cell column (row) of x (z); -1 outside the faces' box.
    int columnOf(double x) const;
    int rowOf(double z) const;
    // Calls visit(face) for each face whose box covers the cell of (x, z), in
    // the order of the faces, so that ties are settled as over all faces.
    template <typename Visit>
    void forFacesNear(double x, double z, Visit visit) const;

    std::vector<Face> faces_;
    double minX_ = 0.0, maxX_ = 0.0, minZ_ = 0.0, maxZ_ = 0.0;  // box round every face
    double cellSize_ = 1.0;
    int columns_ = 0, rows_ = 0;
    // Faces of cell c: cellFaces_[cellStart_[c] .. cellStart_[c + 1]).
    std::vector<unsigned> cellStart_;
    std::vector<unsigned> cellFaces_;
    std::vector<unsigned> cellFill_;  // while laying out: the next free place of each cell
    unsigned version_ = 0;
    // What the faces were built from.
    const PhysicsWorld* world_ = nullptr;
    size_t surfaceCount_ = 0;
    float tiltAngle_ = 0.0f;
    Vec3 tiltAxis_;
    Vec3 firstOrigin_;
};
