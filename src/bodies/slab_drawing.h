#pragma once
// Shared steps of drawing a surface as a slab one unit thick (GL calls live
// in slab_drawing.cpp).

#include "math/vec3.h"

class FlatSurface;

// Texture units, normal map flag and the whole material of one surface.
void beginSlab(const FlatSurface& surface);
// Restores unit 0 and switches the normal map off.
void endSlab();

// One slab vertex: texture coordinate (x = s, y = t), face normal, face
// tangent (vertex attribute 1), position; the top face is sent in single
// precision.
struct SlabVertex {
    Vec3 texCoord;
    Vec3 normal;
    Vec3 tangent;
    Vec3 position;
};
void emitSlabVertex(const SlabVertex& v, bool singlePrecisionPosition);

// The top texture coordinate of vertex k (zero while none was set).
Vec3 topTexCoord(const FlatSurface& surface, int k);
// The side texture coordinate of vertex k: (s, t / |E1|), the factor in single precision.
Vec3 sideTexCoord(const FlatSurface& surface, int k);
