#include "ai/ground_map.h"

#include <cmath>

#include "arena/physics_world.h"
#include "bodies/flat_surface.h"

namespace {
// A surface steeper than this (the y part of its unit normal) is a wall, not
// ground: about 70 degrees from level.
constexpr double steepest = 0.34;
}  // namespace

void GroundMap::refresh(const PhysicsWorld& world) {
    const Vec3 first = world.surfaces.empty() ? Vec3() : world.surfaces.front()->origin;
    if (world_ == &world && surfaceCount_ == world.surfaces.size() && tiltAngle_ == world.tiltAngle &&
        tiltAxis_ == world.tiltAxis && firstOrigin_ == first)
        return;
    world_ = &world;
    surfaceCount_ = world.surfaces.size();
    tiltAngle_ = world.tiltAngle;
    tiltAxis_ = world.tiltAxis;
    firstOrigin_ = first;
    rebuild(world);
    ++version_;
}

void GroundMap::rebuild(const PhysicsWorld& world) {
    faces_.clear();
    for (const auto& s : world.surfaces) {
        const int n = s->vertexCount();
        const double len = s->normal.length();
        if ((n != 3 && n != 4) || len == 0.0) continue;
        const double ny = s->normal.y / len;
        if (std::fabs(ny) < steepest) continue;
        Face f{};
        f.count = n;
        for (int k = 0; k < n; ++k) {
            const Vec3 v = s->vertex(k);
            f.ax[k] = v.x;
            f.az[k] = v.z;
        }
        // Signed area in the (x, z) plane; turn clockwise outlines around.
        double area = 0.0;
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            area += f.ax[k] * f.az[j] - f.ax[j] * f.az[k];
        }
        if (std::fabs(area) < 1e-9) continue;
        if (area < 0.0) {
            for (int k = 0; k < n / 2; ++k) {
                std::swap(f.ax[k], f.ax[n - 1 - k]);
                std::swap(f.az[k], f.az[n - 1 - k]);
            }
        }
        f.minX = f.maxX = f.ax[0];
        f.minZ = f.maxZ = f.az[0];
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            const double dx = f.ax[j] - f.ax[k], dz = f.az[j] - f.az[k];
            const double l = std::sqrt(dx * dx + dz * dz);
            // Counter-clockwise: the inside lies to the left of each side.
            f.nx[k] = l > 0.0 ? -dz / l : 0.0;
            f.nz[k] = l > 0.0 ? dx / l : 0.0;
            f.minX = std::fmin(f.minX, f.ax[k]);
            f.maxX = std::fmax(f.maxX, f.ax[k]);
            f.minZ = std::fmin(f.minZ, f.az[k]);
            f.maxZ = std::fmax(f.maxZ, f.az[k]);
        }
        const Vec3 o = s->origin;
        f.px = o.x;
        f.py = o.y;
        f.pz = o.z;
        f.gx = -(s->normal.x / len) / ny;
        f.gz = -(s->normal.z / len) / ny;
        faces_.push_back(f);
    }
}

bool GroundMap::groundAt(double x, double z, double yRef, double& height, double climb) const {
    bool found = false;
    double best = 0.0;
    for (const Face& f : faces_) {
        if (x < f.minX || x > f.maxX || z < f.minZ || z > f.maxZ) continue;
        bool inside = true;
        for (int k = 0; k < f.count && inside; ++k) inside = (x - f.ax[k]) * f.nx[k] + (z - f.az[k]) * f.nz[k] > 0.0;
        if (!inside) continue;
        const double h = f.py + f.gx * (x - f.px) + f.gz * (z - f.pz);
        if (h < yRef - maxDrop || h > yRef + climb) continue;
        if (!found || std::fabs(h - yRef) < std::fabs(best - yRef)) best = h;
        found = true;
    }
    if (found) height = best;
    return found;
}

Vec3 GroundMap::faceCentre(size_t k) const {
    if (k >= faces_.size()) return Vec3();
    const Face& f = faces_[k];
    double x = 0.0, z = 0.0;
    for (int i = 0; i < f.count; ++i) {
        x += f.ax[i];
        z += f.az[i];
    }
    x /= f.count;
    z /= f.count;
    return Vec3::raw(x, f.py + f.gx * (x - f.px) + f.gz * (z - f.pz), z);
}

bool GroundMap::topAt(double x, double z, double& height) const {
    bool found = false;
    for (const Face& f : faces_) {
        if (x < f.minX || x > f.maxX || z < f.minZ || z > f.maxZ) continue;
        bool inside = true;
        for (int k = 0; k < f.count && inside; ++k) inside = (x - f.ax[k]) * f.nx[k] + (z - f.az[k]) * f.nz[k] > 0.0;
        if (!inside) continue;
        const double h = f.py + f.gx * (x - f.px) + f.gz * (z - f.pz);
        if (!found || h > height) height = h;
        found = true;
    }
    return found;
}

void GroundMap::bounds(double& minX, double& maxX, double& minZ, double& maxZ) const {
    minX = minZ = 1e300;
    maxX = maxZ = -1e300;
    for (const Face& f : faces_) {
        minX = std::fmin(minX, f.minX);
        maxX = std::fmax(maxX, f.maxX);
        minZ = std::fmin(minZ, f.minZ);
        maxZ = std::fmax(maxZ, f.maxZ);
    }
}
